/*
 * Keeps token tests away from the real data folder and keyring. Constructing GoogleDataHome points
 * the data-home variable at a temporary folder, prepares the directories and installs its
 * ReversingProtector, which the destructor uninstalls again. Setting refuse on that protector
 * makes sealing fail, while unsigned_jwt separately turns claims into token text.
 */
#pragma once
// Shared pieces of the Google tests: a fresh data home, a protector that needs no keyring, ID tokens.

#include "backup/google_session.h"
#include "platform/secret_protector.h"
#include "shell/paths.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <memory>

namespace nuvero::backup::testing {

// Reversible and authenticated enough for tests: a tag, then the bytes reversed.
class ReversingProtector final : public platform::SecretProtector {
public:
    std::optional<QByteArray> protect(const QByteArray& secret) override {
        if (refuse) return std::nullopt;
        QByteArray out = secret;
        std::reverse(out.begin(), out.end());
        return QByteArray("sealed:") + out;
    }
    std::optional<QByteArray> unprotect(const QByteArray& sealed) override {
        if (!sealed.startsWith("sealed:")) return std::nullopt;
        // The tag is 7 characters long, so "sealed:cba" leaves "cba", which reverses to "abc".
        QByteArray out = sealed.mid(7);
        std::reverse(out.begin(), out.end());
        return out;
    }
    bool refuse = false;
};

class GoogleDataHome {
public:
    GoogleDataHome() {
        // The variable has to be set before the directories are prepared.
        qputenv(shell::DATA_HOME_ENV_VAR, dir.path().toUtf8());
        shell::prepare_directories();
        install_google_token_protector(protector);
    }
    ~GoogleDataHome() { install_google_token_protector(nullptr); }
    QTemporaryDir dir;
    std::shared_ptr<ReversingProtector> protector = std::make_shared<ReversingProtector>();
};

inline QString unsigned_jwt(const QJsonObject& claims) {
    const auto part = [](const QByteArray& bytes) {
        return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    };
    // The third part is just the encoded word "signature", so the text has a token's shape but
    // would fail a signature check.
    return QString::fromLatin1(part(R"({"alg":"RS256","typ":"JWT"})") + '.' +
                               part(QJsonDocument(claims).toJson(QJsonDocument::Compact)) + '.' +
                               part("signature"));
}

}  // namespace nuvero::backup::testing
