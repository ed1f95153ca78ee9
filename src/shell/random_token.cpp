/*
 * Turns bytes from the system generator into text that needs no escaping in a URL.
 */
#include "shell/random_token.h"

#include <QByteArray>
#include <QRandomGenerator>

namespace nuvero::shell {

QString random_token(int byte_count) {
    // Zero-filling is skipped because generate overwrites the whole range.
    QByteArray bytes(byte_count, Qt::Uninitialized);
    QRandomGenerator::system()->generate(bytes.begin(), bytes.end());
    return QString::fromLatin1(
        bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

}  // namespace nuvero::shell
