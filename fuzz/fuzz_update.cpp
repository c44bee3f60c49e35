// Fuzz target: the self-update's outside input. Each input holds an install object (a registry
// row's `linux` or `windows`), a ready record as stored, the bytes of an archive and the `sha256`
// and `sig` texts it is checked against (parts: see FuzzParts). In the ready record "@updates@"
// stands for the updates folder and "@outside@" for a folder beside it, which holds a file of the
// user's. Besides not crashing: an offer is only of a newer build with an https archive; only an
// archive of the updates folder is ever installed, and the user's file is never touched; the
// digest check passes exactly when the digest is the bytes' SHA-256, and with the maker's key an
// archive passes only with the maker's own signature.
#include "fuzz_check.h"
#include "fuzz_run.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <openssl/evp.h>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString kReady = QStringLiteral("velk.update.ready");
const QByteArray kUsersFile = "the user's own file";

// The maker's key of these runs: an Ed25519 pair from a fixed seed, so that seeds can carry its
// signatures (Ed25519 signatures are deterministic).
class FuzzMaker {
public:
    FuzzMaker()
        : m_key(EVP_PKEY_new_raw_private_key(
                    EVP_PKEY_ED25519, nullptr,
                    reinterpret_cast<const unsigned char *>("kalivo delivery fuzz maker key 1"), 32),
                &EVP_PKEY_free) {}
    QByteArray publicKey() const {
        QByteArray raw(32, '\0');
        size_t length = 32;
        EVP_PKEY_get_raw_public_key(m_key.get(), reinterpret_cast<unsigned char *>(raw.data()), &length);
        return raw;
    }
    QByteArray sign(const QByteArray &message) const {
        const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                              &EVP_MD_CTX_free);
        QByteArray signature(64, '\0');
        size_t length = 64;
        EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, m_key.get());
        EVP_DigestSign(context.get(), reinterpret_cast<unsigned char *>(signature.data()), &length,
                       reinterpret_cast<const unsigned char *>(message.constData()), size_t(message.size()));
        return signature;
    }

private:
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> m_key;
};

void offerRule(const QByteArray &part, qint64 build) {
    const Json info = Json::parse(part.begin(), part.end(), nullptr, false);
    const Json row = {{"id", "delivery"}, {"name", "KALIVO Delivery"}, {"linux", info}, {"windows", info}};
    const std::optional<VelkApp> app = VelkApp::fromJson(row);
    check(app.has_value() == (info.is_object() || info.is_null()), "a row takes an install object or none");
    if (!app)
        return;
    const std::optional<VelkUpdate> offer = velkOffer(*app, build);
    check(offer.has_value() == velkOfferFrom(*app, info, build).has_value(),
          "the row's offer is its object's");
    if (!offer)
        return;
    const QUrl address(offer->address);
    check(offer->build > build, "an offer is of a newer build");
    check(address.scheme() == QLatin1String("https") && !address.host().isEmpty(),
          "an offer's archive is https");
    check(offer->isSelf(), "this app's row offers this app's update");
    velkBuildDate(offer->build);
}

void readyRecord(FuzzRun &run, QByteArray record, const QByteArray &archive) {
    const QString updates = run.updater->_dir();
    const QString outside = QFileInfo(updates).absolutePath() + QStringLiteral("/outside");
    QDir().mkpath(outside);
    const QString usersFile = outside + QStringLiteral("/delivery-491600.zip");
    for (const QString &path : {QString(updates + QStringLiteral("/delivery-491600.zip")), usersFile}) {
        QFile file(path);
        check(file.open(QIODevice::WriteOnly) && file.write(path == usersFile ? kUsersFile : archive) >= 0,
              "the fixture's files are written");
    }
    record.replace("@updates@", updates.toUtf8()).replace("@outside@", outside.toUtf8());
    run.device.prefs->values.insert(kReady, QString::fromUtf8(record));

    QObject button;
    const bool installing = fuzzAwait(run.updater->_pendingWindows(&button));
    check(installing == !run.installer->launched.isEmpty(),
          "an install is under way only when it was started");
    check(installing == !run.device.lifecycle->ended.isEmpty(), "an install at start ends the run");
    for (const VelkInstallJob &job : run.installer->prepared)
        check(QFileInfo(job.zip).canonicalPath() == QFileInfo(updates).canonicalFilePath(),
              "only an archive of the updates folder is installed");
    QFile file(usersFile);
    check(file.open(QIODevice::ReadOnly) && file.readAll() == kUsersFile, "the user's file is never touched");
    if (!installing)
        check(!run.device.prefs->values.contains(kReady) ||
                  run.device.prefs->values.contains(QStringLiteral("velk.update.tried")),
              "a ready record that is not installed goes, unless its build was tried");
}

void archiveCheck(FuzzRun &run, const QByteArray &bytes, const QString &sha256, const QString &sig) {
    static const FuzzMaker maker;
    const QString path = run.device.folders->temp() + QStringLiteral("/archive.zip");
    QFile file(path);
    check(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size(),
          "the archive is written");
    file.close();

    const QByteArray actual = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
    const bool digestMatches = sha256.trimmed().isEmpty() || sha256.trimmed().toLower().toLatin1() == actual;
    const std::optional<QString> unkeyed = velkArchiveRefusal(path, {sha256, sig, {}});
    check(!unkeyed == digestMatches, "without a key an archive passes exactly when its digest matches");
    check(velkArchiveRefusal(path, {sha256, sig, {}}, actual) == unkeyed,
          "a digest taken while downloading decides as one taken afterwards");

    const std::optional<QString> keyed = velkArchiveRefusal(path, {sha256, sig, maker.publicKey()});
    if (!keyed) {
        check(digestMatches, "with a key the digest must still match");
        const auto signature =
            QByteArray::fromBase64Encoding(sig.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        check(signature && *signature == maker.sign(bytes), "with a key only the maker's signature passes");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    FuzzRun &run = freshFuzzRun();
    const FuzzParts parts(fuzzInput(data, size));
    run.clearFolders();
    offerRule(parts[0], run.platform.version.buildNumber);
    readyRecord(run, parts[1], parts[2]);
    archiveCheck(run, parts[2], QString::fromUtf8(parts[3]), QString::fromUtf8(parts[4]));
    return 0;
}
