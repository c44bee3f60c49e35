#include "velk_verify.h"

#include <memory>
#include <optional>
#include <openssl/evp.h>
#include <QFile>
#include <QIODevice>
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

// The whole file as one read-only mapping, which the system pages in and out as it likes: the
// signature check hands it to OpenSSL in one call. Unmapped with the object.
class MappedFile {
public:
    explicit MappedFile(QFile &file) : m_file(file), m_size(file.size()) {
        if (m_size > 0)
            m_bytes = file.map(0, m_size);
    }
    ~MappedFile() {
        if (m_size > 0 && m_bytes)
            m_file.unmap(m_bytes);
    }
    MappedFile(const MappedFile &) = delete;
    MappedFile &operator=(const MappedFile &) = delete;

    bool ok() const { return m_size == 0 || m_bytes; }
    const unsigned char *data() const {
        static const unsigned char empty = 0;
        return m_size > 0 ? m_bytes : &empty;
    }
    size_t size() const { return size_t(m_size); }

private:
    QFile &m_file;
    qint64 m_size;
    uchar *m_bytes = nullptr;
};

// Ed25519 signs the message itself, not a digest of it, so the whole file goes in one call.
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
    const MappedFile bytes(file);
    return bytes.ok() &&
           EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char *>(signature.constData()),
                            size_t(signature.size()), bytes.data(), bytes.size()) == 1;
}

} // namespace

struct VelkSha256::Context {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> md{EVP_MD_CTX_new(), &EVP_MD_CTX_free};
};

VelkSha256::VelkSha256() : m_context(std::make_unique<Context>()) {
    if (!m_context->md || EVP_DigestInit_ex(m_context->md.get(), EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 not available");
}

VelkSha256::~VelkSha256() = default;

void VelkSha256::add(const char *data, qint64 size) {
    if (size > 0)
        EVP_DigestUpdate(m_context->md.get(), data, size_t(size));
}

bool VelkSha256::add(QIODevice &device) {
    QByteArray buffer(1024 * 1024, Qt::Uninitialized);
    for (;;) {
        const qint64 read = device.read(buffer.data(), buffer.size());
        if (read < 0)
            return false;
        if (read == 0)
            return true;
        add(buffer.constData(), read);
    }
}

QByteArray VelkSha256::hex() {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(m_context->md.get(), digest, &length);
    return QByteArray(reinterpret_cast<const char *>(digest), int(length)).toHex();
}

QByteArray velkUpdateKey(const QString &base64) {
    if (base64.trimmed().isEmpty())
        return {};
    const std::optional<QByteArray> key = fromBase64(base64);
    if (!key || key->size() != kKeyBytes)
        throw std::invalid_argument("the update key is not a base64 Ed25519 public key");
    return *key;
}

std::optional<QString> velkArchiveRefusal(const QString &path, const VelkArchiveCheck &check,
                                          const std::optional<QByteArray> &digest) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("archive not readable");
    if (!check.sha256.trimmed().isEmpty()) {
        QByteArray actual;
        if (digest) {
            actual = *digest;
        } else {
            VelkSha256 hash;
            if (!hash.add(file))
                return QStringLiteral("archive not readable");
            actual = hash.hex();
        }
        const QByteArray expected = check.sha256.trimmed().toLower().toLatin1();
        if (actual != expected)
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
