// A plain driver for the fuzz targets in the normal build: runs every seed of a corpus folder and
// then a fixed number of deterministic mutations of them (the same on every run), so the suite
// exercises the decoders in a few seconds without libFuzzer.
#include <cstdint>
#include <cstdio>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <random>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);

namespace {

// Pieces that make a mutation likely to stay near-JSON and reach deeper paths.
const char *const kTokens[] = {"{",         "}",         "[",
                               "]",         ",",         ":",
                               "\"",        "null",      "true",
                               "false",     "0",         "-1",
                               "1e309",     "3.7",       "\"id\"",
                               "\"board\"", "\"runs\"",  "\"cash\"",
                               "\"oid\"",   "\"error\"", "\"photo\"",
                               "\"uid\"",   "{}",        "[]",
                               "\\u0000",   "\xff",      "18446744073709551615"};

QByteArray mutate(QByteArray input, const std::vector<QByteArray> &seeds, std::mt19937 &random) {
    const int steps = 1 + int(random() % 4);
    for (int s = 0; s < steps; ++s) {
        const auto at = input.isEmpty() ? 0 : qsizetype(random() % std::uint32_t(input.size() + 1));
        switch (random() % 6) {
        case 0: // flip a bit
            if (!input.isEmpty())
                input[at % input.size()] = char(input[at % input.size()] ^ (1 << (random() % 8)));
            break;
        case 1: // insert a token
            input.insert(at, kTokens[random() % std::size(kTokens)]);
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

int run(const QByteArray &input) {
    return LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t *>(input.constData()),
                                  std::size_t(input.size()));
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <corpus folder> [mutations]\n", argv[0]);
        return 2;
    }
    const int mutations = argc > 2 ? std::atoi(argv[2]) : 4000;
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
        run(mutate(seeds[std::size_t(i) % seeds.size()], seeds, random));
    std::printf("%zu seeds and %d mutations ran clean\n", seeds.size(), mutations);
    return 0;
}
