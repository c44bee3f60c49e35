#include "money.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string_view>

namespace {

constexpr int kIstOffsetSeconds = 19800; // 05:30

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Adds one hundredth to a decimal text "W.DD", carrying into the whole part.
void addOneCent(std::string &decimal) {
    for (auto i = decimal.size(); i-- > 0;) {
        if (decimal[i] == '.')
            continue;
        if (decimal[i] != '9') {
            ++decimal[i];
            return;
        }
        decimal[i] = '0';
    }
    decimal.insert(decimal.begin(), '1');
}

} // namespace

double toD(const Json &value) {
    if (value.is_number())
        return value.get<double>();
    // Only a text can hold a number; the text forms of null, true/false, lists and records never do.
    if (!value.is_string())
        return 0;
    std::string_view text = value.get_ref<const std::string &>();
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    if (text.size() > 1 && text.front() == '+' && text[1] != '-')
        text.remove_prefix(1);
    double result = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), result);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return 0;
    return result;
}

double toD(const Json &record, const char *name) {
    const Json *value = member(record, name);
    return value ? toD(*value) : 0.0;
}

QString money(double x) {
    if (!std::isfinite(x))
        return QStringLiteral("₹—");
    const bool negative = x < 0; // on the value itself: -0.004 is written "-₹0"
    const double amount = std::fabs(x);

    // Two decimals, exactly as the value is stored. A tie (….xx5 exactly, which only values in
    // eighths can be) goes up, where the library would round it to even.
    std::array<char, 400> buffer{};
    std::string decimal;
    const double eighths = amount * 8;
    if (eighths == std::floor(eighths) && std::fmod(eighths, 2.0) == 1.0) {
        const auto made =
            std::to_chars(buffer.data(), buffer.data() + buffer.size(), amount, std::chars_format::fixed, 3);
        decimal.assign(buffer.data(), made.ptr - 1); // "W.DD5" without its 5
        addOneCent(decimal);
    } else {
        const auto made =
            std::to_chars(buffer.data(), buffer.data() + buffer.size(), amount, std::chars_format::fixed, 2);
        decimal.assign(buffer.data(), made.ptr);
    }
    const auto point = decimal.find('.');
    const std::string_view whole(decimal.data(), point);
    const std::string_view cents(decimal.data() + point + 1, 2);

    // ₹, then the whole part: the last three digits, and pairs before them (Indian grouping).
    std::array<char16_t, 600> out{};
    std::size_t n = 0;
    if (negative)
        out[n++] = u'-';
    out[n++] = u'\u20B9';
    const std::size_t digits = whole.size();
    for (std::size_t i = 0; i < digits; ++i) {
        const std::size_t left = digits - i; // digits from here to the end
        if (i > 0 && left >= 3 && (left == 3 || (left - 3) % 2 == 0))
            out[n++] = u',';
        out[n++] = char16_t(whole[i]);
    }
    if (cents != "00") {
        out[n++] = u'.';
        out[n++] = char16_t(cents[0]);
        out[n++] = char16_t(cents[1]);
    }
    return QString(reinterpret_cast<const QChar *>(out.data()), qsizetype(n));
}

QDateTime ist(const QDateTime &moment) {
    return moment.toOffsetFromUtc(kIstOffsetSeconds);
}

std::optional<QDateTime> istOf(const QString &text) {
    if (text.isEmpty())
        return std::nullopt;
    const QDateTime moment = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!moment.isValid())
        return std::nullopt;
    return ist(moment);
}

std::optional<QDateTime> istOf(const Json &value) {
    return istOf(textForm(value).value_or(QString()));
}

QString hm(const QString &text) {
    const auto moment = istOf(text);
    if (!moment)
        return {};
    const QTime time = moment->time();
    const char16_t out[5] = {char16_t(u'0' + time.hour() / 10), char16_t(u'0' + time.hour() % 10), u':',
                             char16_t(u'0' + time.minute() / 10), char16_t(u'0' + time.minute() % 10)};
    return QString(reinterpret_cast<const QChar *>(out), 5);
}

QString dm(const QString &text) {
    const auto moment = istOf(text);
    if (!moment)
        return {};
    const QDate date = moment->date();
    const char16_t out[5] = {char16_t(u'0' + date.day() / 10), char16_t(u'0' + date.day() % 10), u'-',
                             char16_t(u'0' + date.month() / 10), char16_t(u'0' + date.month() % 10)};
    return QString(reinterpret_cast<const QChar *>(out), 5);
}

QString hm(const Json &value) {
    return hm(textForm(value).value_or(QString()));
}
QString dm(const Json &value) {
    return dm(textForm(value).value_or(QString()));
}
