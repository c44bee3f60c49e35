// The stand-in's SQLite database: one connection, one lock, and every change inside a
// transaction. Values go in and rows come out as JSON, always through bound parameters.
#pragma once

#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

struct sqlite3;

using Json = nlohmann::ordered_json;

class Db {
public:
    explicit Db(const std::string &path);
    ~Db();
    Db(const Db &) = delete;
    Db &operator=(const Db &) = delete;

    // Runs `work` alone and inside one transaction: committed when it returns, rolled back when
    // it throws (the exception is passed on). Handlers on many threads share the one connection.
    template <typename F> auto transact(F &&work) -> decltype(work(*this)) {
        std::lock_guard lock(m_mutex);
        exec("BEGIN IMMEDIATE");
        try {
            if constexpr (std::is_void_v<decltype(work(*this))>) {
                work(*this);
                exec("COMMIT");
            } else {
                auto result = work(*this);
                exec("COMMIT");
                return result;
            }
        } catch (...) {
            exec("ROLLBACK");
            throw;
        }
    }

    // Statements; `params` is a JSON array bound in order (true/false as 1/0).
    void exec(const std::string &sql, const Json &params = Json::array());
    Json rows(const std::string &sql, const Json &params = Json::array());
    std::optional<Json> row(const std::string &sql, const Json &params = Json::array());
    Json value(const std::string &sql, const Json &params = Json::array()); // first column or null
    long long lastId() const;
    int changes() const;

private:
    void _run(const std::string &sql, const Json &params, const std::function<void(void *)> &eachRow);

    sqlite3 *m_db = nullptr;
    std::recursive_mutex m_mutex;
};
