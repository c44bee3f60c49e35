// Ed25519 key pairs and signatures for the update tests, made with OpenSSL's libcrypto.
#pragma once

#include <memory>
#include <openssl/evp.h>
#include <QByteArray>
#include <QFile>
#include <QString>

class TestKeyPair {
public:
    TestKeyPair() : m_key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"), &EVP_PKEY_free) {}

    // The 32 raw bytes of the public key.
    QByteArray publicKey() const {
        size_t length = 32;
        QByteArray raw(32, '\0');
        EVP_PKEY_get_raw_public_key(m_key.get(), reinterpret_cast<unsigned char *>(raw.data()), &length);
        return raw;
    }
    // The signature of the bytes, in base64.
    QString sign(const QByteArray &message) const {
        const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                              &EVP_MD_CTX_free);
        EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, m_key.get());
        size_t length = 64;
        QByteArray signature(64, '\0');
        EVP_DigestSign(context.get(), reinterpret_cast<unsigned char *>(signature.data()), &length,
                       reinterpret_cast<const unsigned char *>(message.constData()), size_t(message.size()));
        return QString::fromLatin1(signature.toBase64());
    }

private:
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> m_key;
};
