/*
 * Decides whether an update archive is accepted: velkArchiveRefusal compares the file's SHA-256
 * with the expected one, then checks the Ed25519 signature over the same file, and returns a
 * reason at the first check that fails. Both checks reach OpenSSL through one table of function
 * pointers, which crypto() fills at most once per run. A digest already taken with VelkSha256 can
 * be passed in, which spares reading the file again for the hash.
 */
#include "velk_verify.h"

#include <memory>
#include <mutex>
#include <optional>
#include <openssl/evp.h>
#include <QFile>
#include <QIODevice>
#include <QLibrary>
#include <stdexcept>

namespace {

// OpenSSL's crypto library, loaded the first time an archive is checked rather than with the
// application: loading it (about 5 ms) is no part of a start-up. Only the functions below are
// used; their types are those of OpenSSL's own declarations.
struct Crypto {
    decltype(&EVP_MD_CTX_new) mdNew = nullptr;
    decltype(&EVP_MD_CTX_free) mdFree = nullptr;
    decltype(&EVP_sha256) sha256 = nullptr;
    decltype(&EVP_DigestInit_ex) digestInit = nullptr;
    decltype(&EVP_DigestUpdate) digestUpdate = nullptr;
    decltype(&EVP_DigestFinal_ex) digestFinal = nullptr;
    decltype(&EVP_PKEY_new_raw_public_key) keyNew = nullptr;
    decltype(&EVP_PKEY_free) keyFree = nullptr;
    decltype(&EVP_DigestVerifyInit) verifyInit = nullptr;
    decltype(&EVP_DigestVerify) verify = nullptr;

    // All or nothing: one missing function makes the whole table unusable, so callers test the
    // table and never a single pointer.
    bool ok() const {
        return mdNew && mdFree && sha256 && digestInit && digestUpdate && digestFinal && keyNew && keyFree &&
               verifyInit && verify;
    }
};

#if defined(Q_OS_WIN)
#define DROPLINE_CRYPTO_LIBRARY "libcrypto-3-x64"
#else
#define DROPLINE_CRYPTO_LIBRARY "libcrypto.so.3"
#endif

// The functions, or nothing when the library or one of them is missing (then nothing can be
// checked, and every archive with a digest or a key is refused).
const Crypto *crypto() {
    static Crypto loaded;
    static std::once_flag once;
    // Threads that arrive during the first load wait for it. A failed load also uses up the flag,
    // so it is not tried again in this run.
    std::call_once(once, [] {
        QLibrary library(QStringLiteral(DROPLINE_CRYPTO_LIBRARY));
        if (!library.load())
            return;
        // Filled as a local and copied only when complete, so `loaded` stays all null after a
        // partial success.
        Crypto c;
        const auto take = [&library](auto &function, const char *name) {
            // The cast takes its type from the field, so the compiler cannot notice a name that
            // belongs to another function; each pair below must match.
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(library.resolve(name));
        };
        take(c.mdNew, "EVP_MD_CTX_new");
        take(c.mdFree, "EVP_MD_CTX_free");
        take(c.sha256, "EVP_sha256");
        take(c.digestInit, "EVP_DigestInit_ex");
        take(c.digestUpdate, "EVP_DigestUpdate");
        take(c.digestFinal, "EVP_DigestFinal_ex");
        take(c.keyNew, "EVP_PKEY_new_raw_public_key");
        take(c.keyFree, "EVP_PKEY_free");
        take(c.verifyInit, "EVP_DigestVerifyInit");
        take(c.verify, "EVP_DigestVerify");
        if (c.ok())
            loaded = c; // the library stays loaded for the rest of the run
    });
    return loaded.ok() ? &loaded : nullptr;
}

constexpr int kKeyBytes = 32;
constexpr int kSignatureBytes = 64;

std::optional<QByteArray> fromBase64(const QString &text) {
    // Without the abort option Qt skips invalid characters and decodes the rest. Empty text
    // decodes to an empty array, which the callers' length checks turn down.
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
        // An empty file has nothing to map; it keeps a null pointer and still counts as ok().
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
        // Gives an empty file a real address to go with its length of 0, instead of a null
        // pointer.
        static const unsigned char empty = 0;
        return m_size > 0 ? m_bytes : &empty;
    }
    size_t size() const { return size_t(m_size); }

private:
    // Held by reference: the file must outlive this object, whose destructor still uses it.
    QFile &m_file;
    qint64 m_size;
    uchar *m_bytes = nullptr;
};

// Ed25519 signs the message itself, not a digest of it, so the whole file goes in one call.
bool signatureValid(QFile &file, const QByteArray &signature, const QByteArray &key) {
    const Crypto *c = crypto();
    if (!c)
        return false;
    // The deleters come from the loaded table too. A unique_ptr does not call its deleter on null,
    // so a failed creation needs no clean-up.
    const std::unique_ptr<EVP_PKEY, decltype(c->keyFree)> publicKey(
        c->keyNew(EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char *>(key.constData()),
                  size_t(key.size())),
        c->keyFree);
    const std::unique_ptr<EVP_MD_CTX, decltype(c->mdFree)> context(c->mdNew(), c->mdFree);
    if (!publicKey || !context || c->verifyInit(context.get(), nullptr, nullptr, nullptr, publicKey.get()) != 1)
        return false;
    // Mapped from offset 0 whatever the read position, so it does not matter that hashing has left
    // the file at its end.
    const MappedFile bytes(file);
    // OpenSSL returns 1 only for a valid signature, 0 for a mismatch and possibly a negative value
    // for other errors, so a plain truth test would accept an error.
    return bytes.ok() &&
           c->verify(context.get(), reinterpret_cast<const unsigned char *>(signature.constData()),
                     size_t(signature.size()), bytes.data(), bytes.size()) == 1;
}

} // namespace

struct VelkSha256::Context {
    // Must stay declared before `md`: members are initialised in this order, and `md` reads `c`.
    const Crypto *c = crypto();
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> md{c ? c->mdNew() : nullptr, c ? c->mdFree : nullptr};
};

VelkSha256::VelkSha256() : m_context(std::make_unique<Context>()) {
    // Testing `md` first also covers a missing library, since `md` is null whenever `c` is; only
    // after that may `c` be dereferenced.
    if (!m_context->md || m_context->c->digestInit(m_context->md.get(), m_context->c->sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 not available");
}

VelkSha256::~VelkSha256() = default;

void VelkSha256::add(const char *data, qint64 size) {
    // A negative size would become a huge size_t, so it is ignored like an empty piece.
    if (size > 0)
        m_context->c->digestUpdate(m_context->md.get(), data, size_t(size));
}

bool VelkSha256::add(QIODevice &device) {
    // One buffer of 1 MiB serves all reads: 2.5 MiB in full blocks takes three reads, and a fourth
    // returning 0 ends the loop. After a failed read the digest covers only the bytes before it.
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
    // Finishes the context, so nothing may be added afterwards. The 32 digest bytes become 64 hex
    // characters.
    m_context->c->digestFinal(m_context->md.get(), digest, &length);
    return QByteArray(reinterpret_cast<const char *>(digest), int(length)).toHex();
}

QByteArray velkUpdateKey(const QString &base64) {
    // An empty key makes velkArchiveRefusal leave out the signature check; a malformed one throws
    // below instead of having that effect.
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
            // Taken as given, without reading the file; it must be lower-case hex, because only
            // the expected value is lowered below.
            actual = *digest;
        } else {
            try {
                VelkSha256 hash;
                if (!hash.add(file))
                    return QStringLiteral("archive not readable");
                actual = hash.hex();
            } catch (const std::runtime_error &) {
                return QStringLiteral("archive cannot be checked"); // no crypto library
            }
        }
        const QByteArray expected = check.sha256.trimmed().toLower().toLatin1();
        if (actual != expected)
            return QStringLiteral("wrong sha256");
    }
    if (!check.publicKey.isEmpty()) {
        // Once there is a key, an offer without a signature is refused rather than passed on its
        // digest alone.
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
