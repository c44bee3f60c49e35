// The child of the shared-profile durability test: an app of the family that keeps sharing the
// profile while the test kills it at random moments. Write i of run r shares a name of a length
// that both sides compute (profileNameLength), so a file cut short is told from a whole one.
// It reports on standard output, flushed: "W <i>" before a write and "D <i>" after it.
//
// Usage: velk_profile_child <data folder> <run> <writes> [in-place]
// "in-place" writes the same bytes straight over the file, as a writer without the atomic
// replacement would, to show that the test catches a torn file.
#include "link/velk_content.h"
#include "link/velk_http.h"
#include "link/velk_link.h"
#include "link/velk_registry.h"
#include "link/velk_signals.h"
#include "platform/clock.h"
#include "platform/folders.h"
#include "platform/prefs.h"
#include "platform/url_opener.h"
#include "velk_profile_names.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>

#include <cstdio>

namespace {

class RootFolders final : public Folders {
public:
    RootFolders(QString root, QString roaming) : m_root(std::move(root)), m_roaming(std::move(roaming)) {}
    QString appSupport() override { return m_root; }
    QString temp() override { return m_root; }
    QString roamingAppData() override { return m_roaming; }

private:
    QString m_root, m_roaming;
};

class NoUrls final : public UrlOpener {
    bool launch(const QUrl &) override { return false; }
};

void say(const char *what, int i) {
    std::printf("%s %d\n", what, i);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: velk_profile_child <data folder> <run> <writes> [in-place]\n");
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    const int run = std::atoi(argv[2]);
    const int writes = std::atoi(argv[3]);
    const bool inPlace = argc > 4 && QByteArray(argv[4]) == "in-place";

    UnavailablePrefs prefs;
    SystemClock clock;
    NoUrls urls;
    RootFolders shared(root, root + QStringLiteral("/roaming"));
    RootFolders scratch(root, root + QStringLiteral("/scratch"));
    QNetworkAccessManager client;
    VelkHttp http(client, QStringLiteral("http://127.0.0.1:9"), clock);
    VelkContent content(http, prefs, shared, 491556);
    VelkRegistry registry(http, prefs, content);
    VelkSignals links;
    VelkLink link(registry, links, inPlace ? scratch : shared, clock, urls, http.origin());

    const QString target = root + QStringLiteral("/roaming/KALIVO/profile.json");
    for (int i = 0; i < writes; ++i) {
        const VelkProfile values{{QStringLiteral("name"), profileName(run, i)},
                                 {QStringLiteral("vehicle"), QStringLiteral("KA 01 AB 1234")}};
        say("W", i);
        if (!inPlace) {
            if (link.shareVelkProfile(values) != 20)
                return 3;
        } else {
            link.shareVelkProfile(values);
            QFile made(root + QStringLiteral("/scratch/KALIVO/profile.json"));
            QDir().mkpath(root + QStringLiteral("/roaming/KALIVO"));
            QFile over(target);
            if (!made.open(QIODevice::ReadOnly) || !over.open(QIODevice::WriteOnly | QIODevice::Truncate))
                return 3;
            const QByteArray bytes = made.readAll();
            for (qsizetype at = 0; at < bytes.size(); at += 4096) {
                over.write(bytes.mid(at, 4096));
                over.flush();
            }
        }
        say("D", i);
    }
    return 0;
}
