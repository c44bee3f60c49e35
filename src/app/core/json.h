// JSON records as the service sends them: member order kept, read leniently.
#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

using Json = nlohmann::ordered_json;

inline std::string toStd(const QString &text) { return text.toStdString(); }
inline QString fromStd(const std::string &text) { return QString::fromStdString(text); }

// A JSON value in its text form: a string as it is, null as nothing, anything else as JSON text.
inline std::optional<QString> textForm(const Json &value) {
    if (value.is_null())
        return std::nullopt;
    if (value.is_string())
        return fromStd(value.get_ref<const std::string &>());
    return fromStd(value.dump());
}

// The member `name` of a record, or nullptr when the record is not an object or lacks it.
inline const Json *member(const Json &record, const char *name) {
    if (!record.is_object())
        return nullptr;
    const auto it = record.find(name);
    return it == record.end() ? nullptr : &*it;
}

// A flag counts as set only when its value is the boolean true.
inline bool flag(const Json &record, const char *name) {
    const Json *value = member(record, name);
    return value && value->is_boolean() && value->get<bool>();
}

// The member is there and not null.
inline bool present(const Json &record, const char *name) {
    const Json *value = member(record, name);
    return value && !value->is_null();
}

// The text form of a member; empty when missing or null.
inline QString text(const Json &record, const char *name) {
    const Json *value = member(record, name);
    return value ? textForm(*value).value_or(QString()) : QString();
}

// Parses a JSON object; nothing when the text is not JSON or not an object.
inline std::optional<Json> parseObject(const QByteArray &utf8) {
    Json value = Json::parse(utf8.begin(), utf8.end(), nullptr, false);
    if (value.is_discarded() || !value.is_object())
        return std::nullopt;
    return value;
}

// A JSON number taken as an integer (a real one is cut to its whole part); nothing for
// anything else, or for a number no integer can hold.
inline std::optional<qint64> asInteger(const Json *value) {
    if (!value)
        return std::nullopt;
    if (value->is_number_unsigned()) {
        const auto n = value->get<std::uint64_t>();
        return n <= std::uint64_t(std::numeric_limits<qint64>::max()) ? std::optional<qint64>(qint64(n))
                                                                      : std::nullopt;
    }
    if (value->is_number_integer())
        return value->get<qint64>();
    if (value->is_number_float()) {
        const double d = std::trunc(value->get<double>());
        if (std::isfinite(d) && d >= -9.2e18 && d <= 9.2e18)
            return qint64(d);
    }
    return std::nullopt;
}

// The `id` of a job, pickup or code record, the one way every store and screen reads it: a JSON
// number taken as an integer, or a text that holds a whole decimal number (some replies quote
// their ids). Nothing for a record without a usable id.
inline std::optional<qint64> idOf(const Json &record) {
    const Json *value = member(record, "id");
    if (value && value->is_string()) {
        bool ok = false;
        const qint64 id = fromStd(value->get_ref<const std::string &>()).trimmed().toLongLong(&ok);
        return ok ? std::optional<qint64>(id) : std::nullopt;
    }
    return asInteger(value);
}

// A stable key for a record's row in a list: the prefix and the record's id, or its place in the
// list when it has no usable id, so two records without one never share a key.
inline QString rowKey(const QString &prefix, const Json &record, qsizetype place) {
    const std::optional<qint64> id = idOf(record);
    return prefix + (id ? QString::number(*id) : QStringLiteral("at-") + QString::number(place));
}
