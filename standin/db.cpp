// SQLite access for the stand-in: prepared statements with bound parameters only.
#include "db.h"

#include <sqlite3.h>
#include <stdexcept>

namespace {

// sqlite3_errmsg() describes the connection's latest error, so call this before anything else uses
// the connection. The message is copied before unwinding finalizes a statement.
[[noreturn]] void fail(sqlite3 *db, const std::string &what) {
    throw std::runtime_error(what + ": " + sqlite3_errmsg(db));
}

// The integer test has to precede is_number(), which is true for integers too; otherwise 7 would
// be bound as 7.0.
void bind(sqlite3 *db, sqlite3_stmt *stmt, int index, const Json &value) {
    int rc = SQLITE_OK;
    if (value.is_null())
        rc = sqlite3_bind_null(stmt, index);
    else if (value.is_boolean())
        rc = sqlite3_bind_int(stmt, index, value.get<bool>() ? 1 : 0);
    else if (value.is_number_integer())
        rc = sqlite3_bind_int64(stmt, index, value.get<long long>());
    else if (value.is_number())
        rc = sqlite3_bind_double(stmt, index, value.get<double>());
    else if (value.is_string()) {
        const auto &text = value.get_ref<const std::string &>();
        rc = sqlite3_bind_text(stmt, index, text.data(), int(text.size()), SQLITE_TRANSIENT);
    } else {
        // Arrays and objects are stored as their JSON text. The local string dies with this
        // branch, so SQLITE_TRANSIENT makes SQLite keep its own copy.
        const std::string text = value.dump();
        rc = sqlite3_bind_text(stmt, index, text.data(), int(text.size()), SQLITE_TRANSIENT);
    }
    if (rc != SQLITE_OK)
        fail(db, "bind");
}

Json column(sqlite3_stmt *stmt, int i) {
    switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_INTEGER:
        return sqlite3_column_int64(stmt, i);
    case SQLITE_FLOAT:
        return sqlite3_column_double(stmt, i);
    case SQLITE_TEXT:
        // The pointer is good only until the next step, so the bytes are copied; the explicit
        // length keeps embedded zeros.
        return std::string(reinterpret_cast<const char *>(sqlite3_column_text(stmt, i)),
                           size_t(sqlite3_column_bytes(stmt, i)));
    case SQLITE_BLOB:
        return std::string(static_cast<const char *>(sqlite3_column_blob(stmt, i)),
                           size_t(sqlite3_column_bytes(stmt, i)));
    default:
        return nullptr;
    }
}

} // namespace

Db::Db(const std::string &path) {
    if (sqlite3_open_v2(path.c_str(), &m_db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        // A failed open can still leave a handle, which holds the reason and must be closed. The
        // text is copied first because closing frees it.
        const std::string why = m_db ? sqlite3_errmsg(m_db) : "out of memory";
        sqlite3_close(m_db);
        throw std::runtime_error("cannot open " + path + ": " + why);
    }
    // Waits up to five seconds for another connection's lock before a statement fails as busy.
    sqlite3_busy_timeout(m_db, 5000);
    exec("PRAGMA journal_mode=WAL");
    exec("PRAGMA synchronous=FULL");
    exec("PRAGMA foreign_keys=ON");
}

Db::~Db() {
    sqlite3_close(m_db);
}

// The mutex is recursive because transact() already holds it when its work calls back in here. The
// statement given to eachRow is valid only during that call.
void Db::_run(const std::string &sql, const Json &params, const std::function<void(void *)> &eachRow) {
    std::lock_guard lock(m_mutex);
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(m_db, sql.c_str(), int(sql.size()), &stmt, nullptr) != SQLITE_OK)
        fail(m_db, "prepare");
    // Finalizes on return and also when bind, step or eachRow throws.
    struct Finalize {
        sqlite3_stmt *s;
        ~Finalize() { sqlite3_finalize(s); }
    } finalize{stmt};
    int index = 1;
    for (const auto &value : params)
        bind(m_db, stmt, index++, value);
    for (;;) {
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_DONE)
            return;
        if (rc != SQLITE_ROW)
            fail(m_db, "step");
        eachRow(stmt);
    }
}

void Db::exec(const std::string &sql, const Json &params) {
    _run(sql, params, [](void *) {});
}

Json Db::rows(const std::string &sql, const Json &params) {
    Json result = Json::array();
    _run(sql, params, [&](void *p) {
        auto *stmt = static_cast<sqlite3_stmt *>(p);
        Json row = Json::object();
        const int n = sqlite3_column_count(stmt);
        // Columns are keyed by name, so of two with the same name the later one wins; joins need
        // aliases.
        for (int i = 0; i < n; ++i)
            row[sqlite3_column_name(stmt, i)] = column(stmt, i);
        result.push_back(std::move(row));
    });
    return result;
}

std::optional<Json> Db::row(const std::string &sql, const Json &params) {
    Json all = rows(sql, params);
    if (all.empty())
        return std::nullopt;
    return std::move(all[0]);
}

// Null means either no row or a NULL in the first column. Later rows are stepped through but
// ignored.
Json Db::value(const std::string &sql, const Json &params) {
    Json result;
    bool first = true;
    _run(sql, params, [&](void *p) {
        if (first)
            result = column(static_cast<sqlite3_stmt *>(p), 0);
        first = false;
    });
    return result;
}

// Takes no lock. Read it inside the same transact() as the insert, or another thread's insert may
// have changed it.
long long Db::lastId() const {
    return sqlite3_last_insert_rowid(m_db);
}
int Db::changes() const {
    return sqlite3_changes(m_db);
}
