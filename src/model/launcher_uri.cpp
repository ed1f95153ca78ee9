/*
 * Cleans a launcher link, extracts its scheme and decides whether the link is acceptable.
 * is_valid_launcher_uri ties the steps together: it strips quotes first, then refuses local paths,
 * then blocked or missing schemes. The functions keep no state, and the cleaned text can be
 * cleaned again without change.
 */
#include "model/launcher_uri.h"

#include "model/validation_error.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace nuvero::model {

namespace {

// Compared by range because QChar::isLetter also accepts letters outside ASCII, which a scheme may
// not contain.
bool is_ascii_letter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool is_ascii_digit(QChar c) {
    return c >= u'0' && c <= u'9';
}

bool is_scheme_text(QStringView text) {
    if (text.isEmpty() || !is_ascii_letter(text.front())) return false;
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        return is_ascii_letter(c) || is_ascii_digit(c) || c == u'+' || c == u'.' || c == u'-';
    });
}

bool is_quote(QChar c) {
    return c == u'"' || c == u'\'';
}

[[noreturn]] void reject() {
    throw ValidationError(u"URI invalida"_s);
}

}  // namespace

QString normalize_uri_text(const QString& value) {
    QString text = value.trimmed();
    if (text.isEmpty()) reject();
    // Every pair of matching quotes comes off, not just the outer one, so cleaning a cleaned text changes
    // nothing: a stored URI then reads back exactly as it was written.
    while (is_quote(text.front())) {
        // A lone quote fails the size test; without it, the same character would count as its own
        // partner.
        if (text.size() < 2 || text.back() != text.front()) reject();
        text = text.mid(1, text.size() - 2).trimmed();
        if (text.isEmpty()) reject();
    }
    // Runs after trimming, so a line break at the end is dropped while one inside the text is
    // rejected.
    if (is_quote(text.back()) || has_uri_control_char(text)) reject();
    return text;
}

QString uri_scheme(const QString& value) {
    QString text;
    try {
        text = normalize_uri_text(value);
    } catch (const ValidationError&) {
        // Text that fails cleaning can still have a scheme: "file:a" with a line break inside
        // yields "file".
        text = value.trimmed();
    }
    const qsizetype colon = text.indexOf(u':');
    // Covers both no colon (-1) and a leading colon (0).
    if (colon <= 0) return {};
    const QStringView candidate = QStringView(text).left(colon);
    return is_scheme_text(candidate) ? candidate.toString().toLower() : QString();
}

bool is_windows_local_path_text(const QString& value) {
    const QString text = value.trimmed();
    if (text.startsWith(u"\\\\"_s)) return true;
    // "C:" and "C:name" do not count as paths here; is_valid_launcher_uri still refuses them, as
    // their scheme is the single letter "c".
    return text.size() >= 3 && is_ascii_letter(text[0]) && text[1] == u':' &&
           (text[2] == u'\\' || text[2] == u'/');
}

bool is_blocked_launcher_scheme(const QString& scheme) {
    const QString name = scheme.trimmed().toLower();
    if (name.size() <= 1) return true;
    return std::find(BLOCKED_LAUNCHER_SCHEMES.begin(), BLOCKED_LAUNCHER_SCHEMES.end(), name) !=
           BLOCKED_LAUNCHER_SCHEMES.end();
}

bool is_valid_launcher_uri(const QString& uri) noexcept {
    try {
        const QString text = normalize_uri_text(uri);
        // Tested on the cleaned text, so quotes around a path do not hide it.
        if (is_windows_local_path_text(text)) return false;
        return !is_blocked_launcher_scheme(uri_scheme(text));
    } catch (...) {
        return false;
    }
}

bool has_uri_control_char(const QString& value) {
    return std::any_of(value.begin(), value.end(),
                       [](QChar c) { return c.category() == QChar::Other_Control; });
}

}  // namespace nuvero::model
