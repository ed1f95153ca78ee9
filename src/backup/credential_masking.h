#pragma once
// Masks credentials in an HTTP error body before it is logged: the whole value of a token member, quoted
// (a JSON string, escapes included) or bare, and every bearer value.

#include <QByteArray>
#include <QString>

namespace nuvero::backup {

inline constexpr qsizetype MAX_LOGGED_BODY_CHARS = 1000;

// Decoded as UTF-8 with replacement characters, masked, cut to MAX_LOGGED_BODY_CHARS.
QString masked_error_body(const QByteArray& body);
QString mask_credentials(const QString& text);

}  // namespace nuvero::backup
