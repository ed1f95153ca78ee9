#include "platform/linux/sealed_secret_protector.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <openssl/evp.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

namespace nuvero::platform {

namespace {

constexpr char FORMAT_VERSION = 1;
constexpr int KEY_SIZE = 32;
constexpr int NONCE_SIZE = 12;
constexpr int TAG_SIZE = 16;
constexpr int HEADER_SIZE = 2 + NONCE_SIZE + TAG_SIZE;

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

const unsigned char* bytes(const QByteArray& data) {
    return reinterpret_cast<const unsigned char*>(data.constData());
}
unsigned char* bytes(QByteArray& data) {
    return reinterpret_cast<unsigned char*>(data.data());
}

QByteArray random_bytes(int size) {
    QByteArray data(size, Qt::Uninitialized);
    QRandomGenerator::system()->generate(reinterpret_cast<quint32*>(data.data()),
                                         reinterpret_cast<quint32*>(data.data()) + size / 4);
    return data;
}

std::optional<QByteArray> seal(const QByteArray& key, const QByteArray& header_prefix,
                               const QByteArray& secret) {
    const QByteArray nonce = random_bytes(NONCE_SIZE);
    CipherContext context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!context) return std::nullopt;
    QByteArray cipher(secret.size() + 16, Qt::Uninitialized);
    int written = 0;
    int last = 0;
    if (EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, bytes(key), bytes(nonce)) != 1 ||
        EVP_EncryptUpdate(context.get(), nullptr, &written, bytes(header_prefix),
                          int(header_prefix.size())) != 1 ||
        EVP_EncryptUpdate(context.get(), bytes(cipher), &written, bytes(secret), int(secret.size())) != 1 ||
        EVP_EncryptFinal_ex(context.get(), bytes(cipher) + written, &last) != 1)
        return std::nullopt;
    cipher.resize(written + last);
    QByteArray tag(TAG_SIZE, Qt::Uninitialized);
    if (EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, TAG_SIZE, tag.data()) != 1)
        return std::nullopt;
    return header_prefix + nonce + tag + cipher;
}

std::optional<QByteArray> open_sealed(const QByteArray& key, const QByteArray& sealed) {
    const QByteArray header_prefix = sealed.left(2);
    const QByteArray nonce = sealed.mid(2, NONCE_SIZE);
    QByteArray tag = sealed.mid(2 + NONCE_SIZE, TAG_SIZE);
    const QByteArray cipher = sealed.mid(HEADER_SIZE);
    CipherContext context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!context) return std::nullopt;
    QByteArray plain(cipher.size() + 16, Qt::Uninitialized);
    int written = 0;
    int last = 0;
    if (EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, bytes(key), bytes(nonce)) != 1 ||
        EVP_DecryptUpdate(context.get(), nullptr, &written, bytes(header_prefix),
                          int(header_prefix.size())) != 1 ||
        EVP_DecryptUpdate(context.get(), bytes(plain), &written, bytes(cipher), int(cipher.size())) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, TAG_SIZE, tag.data()) != 1 ||
        EVP_DecryptFinal_ex(context.get(), bytes(plain) + written, &last) != 1)
        return std::nullopt;
    plain.resize(written + last);
    return plain;
}

std::optional<QByteArray> read_key_file(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return std::nullopt;
    struct stat info {};
    QByteArray key(KEY_SIZE, Qt::Uninitialized);
    const bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
                    (info.st_mode & 077) == 0 && ::read(fd, key.data(), KEY_SIZE) == KEY_SIZE;
    ::close(fd);
    if (!ok) return std::nullopt;
    return key;
}

// Writes a new key under a temporary name and links it into place, so a second writer never sees a
// half-written key and never replaces one that exists.
bool create_key_file(const QString& path) {
    const QByteArray final_name = QFile::encodeName(path);
    const QByteArray temporary =
        final_name + ".tmp-" + QByteArray::number(QRandomGenerator::system()->generate());
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const QByteArray key = random_bytes(KEY_SIZE);
    const bool written = ::write(fd, key.constData(), KEY_SIZE) == KEY_SIZE && ::fsync(fd) == 0;
    ::close(fd);
    const bool linked = written && ::link(temporary.constData(), final_name.constData()) == 0;
    ::unlink(temporary.constData());
    return linked || errno == EEXIST;
}

}  // namespace

SecretKeyStore key_file_store(const QString& folder) {
    return {'f', [folder]() -> std::optional<QByteArray> {
                const QString path = QDir(folder).filePath(QStringLiteral("secret.key"));
                if (std::optional<QByteArray> key = read_key_file(path)) return key;
                if (!QFile::exists(path) && QDir().mkpath(folder)) create_key_file(path);
                return read_key_file(path);
            }};
}

SealedSecretProtector::SealedSecretProtector(QList<SecretKeyStore> stores) : stores_(std::move(stores)) {}

std::optional<QByteArray> SealedSecretProtector::protect(const QByteArray& secret) {
    for (const SecretKeyStore& store : stores_) {
        const std::optional<QByteArray> key = store.load();
        if (!key || key->size() != KEY_SIZE) continue;
        QByteArray header_prefix;
        header_prefix.append(FORMAT_VERSION).append(store.tag);
        return seal(*key, header_prefix, secret);
    }
    return std::nullopt;
}

std::optional<QByteArray> SealedSecretProtector::unprotect(const QByteArray& sealed) {
    if (sealed.size() < HEADER_SIZE || sealed.at(0) != FORMAT_VERSION) return std::nullopt;
    for (const SecretKeyStore& store : stores_) {
        if (store.tag != sealed.at(1)) continue;
        const std::optional<QByteArray> key = store.load();
        if (!key || key->size() != KEY_SIZE) return std::nullopt;
        return open_sealed(*key, sealed);
    }
    return std::nullopt;
}

}  // namespace nuvero::platform
