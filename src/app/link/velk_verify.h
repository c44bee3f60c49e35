// Checks that an update archive is the one the maker published: its SHA-256 digest against the
// offer's, and its Ed25519 signature against the maker's public key built into the application.
// HTTPS only says where the bytes came from; these say who made them.
#pragma once

#include <memory>
#include <optional>
#include <QByteArray>
#include <QString>

class QIODevice;

// What an archive is checked against: the offer's `sha256` (hex) and `sig` (base64), each empty
// when the offer has none, and the maker's public key (32 raw bytes; empty when the build has no
// key).
struct VelkArchiveCheck {
    QString sha256;
    QString sig;
    QByteArray publicKey;
};

// The maker's public key of this build: DROPLINE_UPDATE_KEY decoded (32 bytes), or empty when the
// setting is empty. Throws std::invalid_argument when it is set but not a base64 Ed25519 key.
QByteArray velkUpdateKey(const QString &base64);

// A SHA-256 digest taken as the bytes come (OpenSSL's, which uses the processor's own
// instructions where it has them: a few times the toolkit's speed). OpenSSL's crypto library is
// loaded with the first digest or signature check; the constructor throws std::runtime_error
// when it cannot be loaded.
class VelkSha256 {
public:
    VelkSha256();
    ~VelkSha256();
    VelkSha256(const VelkSha256 &) = delete;
    VelkSha256 &operator=(const VelkSha256 &) = delete;

    void add(const char *data, qint64 size);
    // Everything the device still gives, in pieces; false when it could not be read.
    bool add(QIODevice &device);
    QByteArray hex(); // lower-case; ends the digest

private:
    struct Context;
    std::unique_ptr<Context> m_context;
};

// Why the archive at `path` is refused, or nothing when it passes: with a digest, the file's
// SHA-256 must equal it; with a key, the signature must be there and valid for the file's bytes.
// Without either, every readable file passes. The file is read from disk, never whole in memory.
// `digest` is the file's SHA-256 (hex) when it is already known, taken while it was written.
std::optional<QString> velkArchiveRefusal(const QString &path, const VelkArchiveCheck &check,
                                          const std::optional<QByteArray> &digest = std::nullopt);
