#include "velk_verify.h"

#include <memory>
#include <openssl/evp.h>
#include <QCryptographicHash>
#include <QFile>
#include <stdexcept>

namespace {

constexpr int kKeyBytes = 32;
constexpr int kSignatureBytes = 64;

std::optional<QByteArray> fromBase64(const QString &text) {
    const auto decoded =
        QByteArray::fromBase64Encoding(text.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

// Ed25519 signs the message itself, not a digest of it, so the whole file goes to OpenSSL in
// one call: through a read-only mapping, which the system pages in and out as it likes.
bool signatureValid(QFile &file, const QByteArray &signature, const QByteArray &key) {
    const std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> publicKey(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                    reinterpret_cast<const unsigned char *>(key.constData()),
                                    size_t(key.size())),
        &EVP_PKEY_free);
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!publicKey || !context ||
        EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, publicKey.get()) != 1)
        return false;
    const qint64 size = file.size();
    static const unsigned char empty = 0;
    const unsigned char *bytes = &empty;
    if (size > 0) {
        bytes = file.map(0, size);
        if (!bytes)
            return false;
    }
    const bool valid =
        EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char *>(signature.constData()),
                         size_t(signature.size()), bytes, size_t(size)) == 1;
    if (size > 0)
        file.unmap(const_cast<unsigned char *>(bytes));
    return valid;
}

} // namespace

QByteArray velkUpdateKey(const QString &base64) {
    if (base64.trimmed().isEmpty())
        return {};
    const std::optional<QByteArray> key = fromBase64(base64);
    if (!key || key->size() != kKeyBytes)
        throw std::invalid_argument("the update key is not a base64 Ed25519 public key");
    return *key;
}

std::optional<QString> velkArchiveRefusal(const QString &path, const VelkArchiveCheck &check) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("archive not readable");
    if (!check.sha256.trimmed().isEmpty()) {
        QCryptographicHash hash(QCryptographicHash::Sha256);
        if (!hash.addData(&file))
            return QStringLiteral("archive not readable");
        const QByteArray expected = check.sha256.trimmed().toLower().toLatin1();
        if (hash.result().toHex() != expected)
            return QStringLiteral("wrong sha256");
    }
    if (!check.publicKey.isEmpty()) {
        if (check.sig.trimmed().isEmpty())
            return QStringLiteral("no signature");
        const std::optional<QByteArray> signature = fromBase64(check.sig);
        if (!signature || signature->size() != kSignatureBytes)
            return QStringLiteral("signature not readable");
        if (!signatureValid(file, *signature, check.publicKey))
            return QStringLiteral("bad signature");
    }
    return std::nullopt;
}
