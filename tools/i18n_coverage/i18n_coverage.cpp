// The string-coverage check: every text that the application passes to t() in C++ or to qsTr()
// in QML must have a non-empty translation in each of the sixteen languages of the catalogue.
//
// The link layer's rt() looks in its link-texts table first (rows written as
// linkText("English", {twelve translations}) in the languages of tableLanguages) and falls back
// to the catalogue: a text passed to rt() is covered by its row for those twelve and by the
// catalogue for the other four, or by the catalogue alone when it has no row. Every row is
// shown through rt(), so each must have its twelve translations and the other four in the
// catalogue, whether or not a literal rt() call names it.
//
//   i18n_coverage <source folder> <catalogue.json>
//
// Prints each text that lacks a translation (with the languages and where it is used) and ends
// with 1 when there is any; 0 when every text is covered. Texts built at run time (service
// messages, variables) are not literals and are not checked here.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::vector<std::string> languages = {"hi", "mr", "bn", "te", "ta", "gu",  "kn",  "ml",
                                            "pa", "or", "as", "ne", "sa", "mai", "kok", "doi"};
// The languages of a link-texts row, in its order; rt() takes the others from the catalogue.
const std::vector<std::string> tableLanguages = {"hi", "mr", "bn", "te", "ta", "gu",
                                                 "kn", "ml", "pa", "or", "as", "ne"};

struct Use {
    std::string file;
    int line = 0;
};

bool identifierChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

class Scanner {
public:
    explicit Scanner(const std::string &text) : m_text(text) {}

    void skipSpace() {
        while (m_pos < m_text.size()) {
            if (std::isspace(static_cast<unsigned char>(m_text[m_pos]))) {
                ++m_pos;
            } else if (m_text.compare(m_pos, 2, "//") == 0) {
                m_pos = m_text.find('\n', m_pos);
                if (m_pos == std::string::npos)
                    m_pos = m_text.size();
            } else if (m_text.compare(m_pos, 2, "/*") == 0) {
                const auto end = m_text.find("*/", m_pos + 2);
                m_pos = end == std::string::npos ? m_text.size() : end + 2;
            } else {
                return;
            }
        }
    }
    bool take(const std::string &word) {
        skipSpace();
        if (m_text.compare(m_pos, word.size(), word) != 0)
            return false;
        m_pos += word.size();
        return true;
    }

    // One string literal with an optional encoding prefix, its escapes decoded; nothing when the
    // next token is not a string literal.
    std::optional<std::string> literal(char quote = '"') {
        skipSpace();
        std::size_t p = m_pos;
        for (const char *prefix : {"u8", "u", "U", "L"}) {
            const std::size_t n = std::char_traits<char>::length(prefix);
            if (m_text.compare(p, n, prefix) == 0 && p + n < m_text.size() && m_text[p + n] == quote) {
                p += n;
                break;
            }
        }
        if (p >= m_text.size() || m_text[p] != quote)
            return std::nullopt;
        std::string out;
        for (++p; p < m_text.size() && m_text[p] != quote; ++p) {
            char c = m_text[p];
            if (c == '\\' && p + 1 < m_text.size()) {
                const char e = m_text[++p];
                switch (e) {
                case 'n':
                    c = '\n';
                    break;
                case 't':
                    c = '\t';
                    break;
                case 'r':
                    c = '\r';
                    break;
                case '0':
                    c = '\0';
                    break;
                default:
                    c = e; // \" \' \\ and anything else stands for itself
                }
            }
            out += c;
        }
        if (p >= m_text.size())
            return std::nullopt;
        m_pos = p + 1;
        return out;
    }
    // Adjacent literals joined, as the compiler joins them.
    std::optional<std::string> literals(char quote = '"') {
        std::optional<std::string> joined = literal(quote);
        if (!joined)
            return std::nullopt;
        while (const auto next = literal(quote))
            *joined += *next;
        return joined;
    }

    std::size_t pos() const { return m_pos; }
    void seek(std::size_t p) { m_pos = p; }

private:
    const std::string &m_text;
    std::size_t m_pos = 0;
};

int lineOf(const std::string &text, std::size_t pos) {
    return 1 + int(std::count(text.begin(), text.begin() + std::ptrdiff_t(pos), '\n'));
}

// The literal argument of a call of `function` starting at `open` (just after the parenthesis),
// in the forms the code uses: "…", QStringLiteral("…"), u"…"_s, QString::fromUtf8("…"),
// QLatin1String("…") and adjacent literals; nothing for any other argument.
std::optional<std::string> cppArgument(Scanner &s) {
    const std::size_t start = s.pos();
    for (const char *wrapper :
         {"QStringLiteral(", "QString::fromUtf8(", "QLatin1String(", "QLatin1StringView(", "QString("}) {
        s.seek(start);
        if (s.take(wrapper)) {
            const auto text = s.literals();
            if (text && s.take(")") && s.take(")"))
                return text;
        }
    }
    s.seek(start);
    if (auto text = s.literals()) {
        s.take("_s");
        if (s.take(")"))
            return text;
    }
    return std::nullopt;
}

void scan(const fs::path &file, const std::string &function, bool qml,
          std::map<std::string, std::vector<Use>> &found) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();
    const std::string call = function + "(";
    for (std::size_t at = text.find(call); at != std::string::npos; at = text.find(call, at + 1)) {
        if (at > 0 && (identifierChar(text[at - 1]) || text[at - 1] == '.' || text[at - 1] == '>' ||
                       (text[at - 1] == ':' && !qml)))
            continue; // another function of the same name, or a member
        Scanner s(text);
        s.seek(at + call.size());
        std::optional<std::string> value;
        if (qml) {
            const std::size_t start = s.pos();
            value = s.literals('"');
            if (!value) {
                s.seek(start);
                value = s.literals('\'');
            }
            if (value && !s.take(")") && !s.take(","))
                value.reset();
        } else {
            value = cppArgument(s);
        }
        if (value)
            found[*value].push_back({file.string(), lineOf(text, at)});
    }
}

struct Row {
    std::vector<std::string> translations;
    Use use;
};

// The rows of the link-texts table: linkText("English", {"…", …}).
void scanRows(const fs::path &file, std::map<std::string, Row> &rows) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();
    const std::string call = "linkText(";
    for (std::size_t at = text.find(call); at != std::string::npos; at = text.find(call, at + 1)) {
        if (at > 0 && identifierChar(text[at - 1]))
            continue;
        Scanner s(text);
        s.seek(at + call.size());
        const auto english = s.literals();
        if (!english || !s.take(",") || !s.take("{"))
            continue; // the helper's own definition
        Row row{{}, {file.string(), lineOf(text, at)}};
        while (const auto translation = s.literals()) {
            row.translations.push_back(*translation);
            if (!s.take(","))
                break;
        }
        rows[*english] = row;
    }
}

bool translated(const nlohmann::json &catalogue, const std::string &lang, const std::string &text) {
    const auto language = catalogue.find(lang);
    if (language == catalogue.end() || !language->is_object())
        return false;
    const auto entry = language->find(text);
    return entry != language->end() && !entry->is_null() &&
           !(entry->is_string() && entry->get_ref<const std::string &>().empty());
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fputs("usage: i18n_coverage <source folder> <catalogue.json>\n", stderr);
        return 2;
    }
    const fs::path sources = argv[1];
    std::ifstream catalogueFile(argv[2], std::ios::binary);
    const nlohmann::json catalogue = nlohmann::json::parse(catalogueFile, nullptr, false);
    if (catalogue.is_discarded() || !catalogue.is_object()) {
        std::fprintf(stderr, "i18n_coverage: %s is not a JSON object\n", argv[2]);
        return 2;
    }

    std::map<std::string, std::vector<Use>> texts;     // through t() and qsTr()
    std::map<std::string, std::vector<Use>> linkTexts; // through rt()
    std::map<std::string, Row> rows;
    std::vector<fs::path> files;
    for (const auto &entry : fs::recursive_directory_iterator(sources))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const fs::path &file : files) {
        const std::string ext = file.extension().string();
        if (ext == ".cpp" || ext == ".h") {
            scan(file, "t", false, texts);
            scan(file, "rt", false, linkTexts);
            scanRows(file, rows);
        } else if (ext == ".qml") {
            scan(file, "qsTr", true, texts);
        }
    }
    if (texts.empty()) {
        std::fprintf(stderr, "i18n_coverage: no texts found under %s\n", argv[1]);
        return 2;
    }

    // Where each text must be translated: the languages it lacks, by text.
    std::map<std::string, std::vector<std::string>> lacking;
    std::map<std::string, Use> usedAt;
    std::set<std::string> shortRows;
    const auto needCatalogue = [&](const std::string &text, const Use &use, bool inTable) {
        usedAt.emplace(text, use);
        auto &gaps = lacking[text];
        for (const std::string &lang : languages) {
            const bool fromTable =
                inTable && std::find(tableLanguages.begin(), tableLanguages.end(), lang) != tableLanguages.end();
            if (!fromTable && !translated(catalogue, lang, text) &&
                std::find(gaps.begin(), gaps.end(), lang) == gaps.end())
                gaps.push_back(lang);
        }
    };
    for (const auto &[text, uses] : texts)
        if (!text.empty()) // t("") is "" in every language
            needCatalogue(text, uses.front(), false);
    for (const auto &[text, uses] : linkTexts)
        if (!text.empty())
            needCatalogue(text, uses.front(), rows.count(text) > 0);
    for (const auto &[text, row] : rows) {
        needCatalogue(text, row.use, true);
        const bool whole = row.translations.size() == tableLanguages.size() &&
                           std::none_of(row.translations.begin(), row.translations.end(),
                                        [](const std::string &t) { return t.empty(); });
        if (!whole)
            shortRows.insert(text);
    }

    int missing = 0;
    for (const auto &[text, gaps] : lacking) {
        const Use &use = usedAt[text];
        const bool shortRow = shortRows.count(text) > 0;
        if (gaps.empty() && !shortRow)
            continue;
        ++missing;
        if (shortRow)
            std::cout << "link text without " << tableLanguages.size() << " translations: \"" << text << "\" ("
                      << use.file << ':' << use.line << ")\n";
        if (!gaps.empty()) {
            std::cout << "no translation in";
            for (const std::string &lang : gaps)
                std::cout << ' ' << lang;
            std::cout << ": \"" << text << "\" (" << use.file << ':' << use.line << ")\n";
        }
    }
    std::cout << lacking.size() << " texts checked, " << missing << " without every translation\n";
    return missing == 0 ? 0 : 1;
}
