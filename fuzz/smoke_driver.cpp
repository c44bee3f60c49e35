// A plain driver for the fuzz targets in the normal build: runs every seed of a corpus folder and
// then a fixed number of deterministic mutations of them (the same on every run), so the suite
// exercises the decoders in a few seconds without libFuzzer. The mutations insert the tokens of
// the target's dictionary (the libFuzzer dictionary of the long runs) among a few of JSON's own.
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <random>
#include <unistd.h>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);
// A target's set-up before its runs, when it has one (as libFuzzer calls it).
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int *argc, char ***argv);

namespace {

// Pieces that make a mutation likely to stay near-JSON and reach deeper paths.
const char *const kJsonTokens[] = {"{",
                                   "}",
                                   "[",
                                   "]",
                                   ",",
                                   ":",
                                   "\"",
                                   "null",
                                   "true",
                                   "false",
                                   "0",
                                   "-1",
                                   "1e309",
                                   "3.7",
                                   "{}",
                                   "[]",
                                   "\\u0000",
                                   "\xff",
                                   "18446744073709551615"};

// One value of a libFuzzer dictionary line (`name="value"` or `"value"`), with its escapes
// \\, \" and \xNN; nothing for comments, empty lines and lines it cannot read.
std::optional<QByteArray> dictionaryValue(const QByteArray &line) {
    const QByteArray trimmed = line.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith('#'))
        return std::nullopt;
    const qsizetype open = trimmed.indexOf('"');
    if (open < 0 || !trimmed.endsWith('"') || trimmed.size() - 1 <= open)
        return std::nullopt;
    const QByteArray quoted = trimmed.mid(open + 1, trimmed.size() - open - 2);
    QByteArray value;
    for (qsizetype i = 0; i < quoted.size(); ++i) {
        if (quoted[i] != '\\' || i + 1 == quoted.size()) {
            value += quoted[i];
        } else if (quoted[i + 1] == 'x' && i + 3 < quoted.size()) {
            value += char(quoted.mid(i + 2, 2).toInt(nullptr, 16));
            i += 3;
        } else {
            value += quoted[++i];
        }
    }
    return value;
}

std::vector<QByteArray> tokensFrom(const char *dictionary) {
    std::vector<QByteArray> tokens(std::begin(kJsonTokens), std::end(kJsonTokens));
    if (!dictionary)
        return tokens;
    QFile file(QString::fromLocal8Bit(dictionary));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "dictionary %s not readable\n", dictionary);
        std::exit(2);
    }
    while (!file.atEnd()) {
        if (const std::optional<QByteArray> value = dictionaryValue(file.readLine()))
            tokens.push_back(*value);
    }
    return tokens;
}

QByteArray mutate(QByteArray input, const std::vector<QByteArray> &seeds,
                  const std::vector<QByteArray> &tokens, std::mt19937 &random) {
    const int steps = 1 + int(random() % 4);
    for (int s = 0; s < steps; ++s) {
        const auto at = input.isEmpty() ? 0 : qsizetype(random() % std::uint32_t(input.size() + 1));
        switch (random() % 6) {
        case 0: // flip a bit
            if (!input.isEmpty())
                input[at % input.size()] = char(input[at % input.size()] ^ (1 << (random() % 8)));
            break;
        case 1: // insert a token
            input.insert(at, tokens[random() % tokens.size()]);
            break;
        case 2: // delete a run
            input.remove(at, qsizetype(random() % 16));
            break;
        case 3: // duplicate a run
            if (!input.isEmpty())
                input.insert(at, input.mid(qsizetype(random() % std::uint32_t(input.size())),
                                           qsizetype(random() % 64)));
            break;
        case 4: { // splice with another seed
            const QByteArray &other = seeds[random() % seeds.size()];
            input = input.left(at) + other.mid(qsizetype(random() % std::uint32_t(other.size() + 1)));
            break;
        }
        default: // a random byte
            input.insert(at, char(random() % 256));
        }
    }
    return input;
}

// The input under way, written to "smoke-crash-input" in the working folder when it ends the
// process, so that a failing run leaves its reproducer (for the libFuzzer build, or a regression
// seed).
const QByteArray *current = nullptr;

extern "C" void keepCrashInput(int signal) {
    if (current) {
        const int file = ::open("smoke-crash-input", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (file >= 0) {
            [[maybe_unused]] const auto written =
                ::write(file, current->constData(), size_t(current->size()));
            ::close(file);
        }
        static const char note[] = "the input is in smoke-crash-input\n";
        [[maybe_unused]] const auto shown = ::write(2, note, sizeof note - 1);
    }
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

int run(const QByteArray &input) {
    current = &input;
    const int result = LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t *>(input.constData()),
                                              std::size_t(input.size()));
    current = nullptr;
    return result;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    for (const int signal : {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL})
        std::signal(signal, keepCrashInput);
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <corpus folder> [mutations] [dictionary]\n", argv[0]);
        return 2;
    }
    const int mutations = argc > 2 ? std::atoi(argv[2]) : 4000;
    const std::vector<QByteArray> tokens = tokensFrom(argc > 3 ? argv[3] : nullptr);
    std::vector<QByteArray> seeds;
    const QDir corpus(QString::fromLocal8Bit(argv[1]));
    for (const QString &name : corpus.entryList(QDir::Files, QDir::Name)) {
        QFile file(corpus.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            seeds.push_back(file.readAll());
    }
    if (seeds.empty()) {
        std::fprintf(stderr, "no seeds in %s\n", argv[1]);
        return 2;
    }
    for (const QByteArray &seed : seeds)
        run(seed);
    std::mt19937 random(20261216);
    for (int i = 0; i < mutations; ++i)
        run(mutate(seeds[std::size_t(i) % seeds.size()], seeds, tokens, random));
    std::printf("%zu seeds and %d mutations ran clean\n", seeds.size(), mutations);
    return 0;
}
