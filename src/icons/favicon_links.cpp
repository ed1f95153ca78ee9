/*
 * Scans a page's HTML once, from left to right, and turns its icon links into an ordered list of
 * addresses to try. The scanning helpers share one position, `i`, which moves forward on each
 * pass, so broken markup still reaches the end of the text. parse_favicon_links collects the
 * candidates in document order; favicon_urls_from_page decodes the bytes before that step, then
 * sorts and removes duplicates after it.
 */
#include "icons/favicon_links.h"

#include <QHash>
#include <QSet>
#include <QStringConverter>

#include <algorithm>

namespace nuvero::icons {

namespace {

// A narrower set than QChar::isSpace, which would also split names and values at a no-break space.
bool is_space(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

// Character references in attribute values: the common named ones and numeric ones.
QString unescape_attribute(const QString& value) {
    if (!value.contains(u'&')) return value;
    static const QHash<QString, QString> named = {
        {QStringLiteral("amp"), QStringLiteral("&")},  {QStringLiteral("lt"), QStringLiteral("<")},
        {QStringLiteral("gt"), QStringLiteral(">")},   {QStringLiteral("quot"), QStringLiteral("\"")},
        {QStringLiteral("apos"), QStringLiteral("'")}, {QStringLiteral("nbsp"), QString(QChar(0xA0))},
    };
    QString out;
    out.reserve(value.size());
    qsizetype i = 0;
    while (i < value.size()) {
        const QChar c = value.at(i);
        if (c != u'&') {
            out.append(c);
            ++i;
            continue;
        }
        const qsizetype semicolon = value.indexOf(u';', i + 1);
        // Without a nearby ";" the "&" is plain text, as in the query "?a=1&b=2". The distance
        // limit leaves room for at most 11 characters between "&" and ";".
        if (semicolon < 0 || semicolon - i > 12) {
            out.append(c);
            ++i;
            continue;
        }
        const QString entity = value.mid(i + 1, semicolon - i - 1);
        QString replacement;
        if (entity.startsWith(u'#')) {
            bool ok = false;
            // For "&#x26;" the entity is "#x26", so "26" is read as hexadecimal and gives 38, the
            // code of "&".
            const uint code = (entity.size() > 1 && (entity.at(1) == u'x' || entity.at(1) == u'X'))
                                  ? entity.mid(2).toUInt(&ok, 16)
                                  : entity.mid(1).toUInt(&ok, 10);
            // Zero, surrogates and values past the end of Unicode are no characters; they leave
            // `replacement` null and the reference stays as written.
            if (ok && code > 0 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF)) {
                const char32_t ch = code;
                replacement = QString::fromUcs4(&ch, 1);
            }
        } else {
            replacement = named.value(entity.toLower());
        }
        // Null marks an unknown or invalid reference. Stepping over the "&" alone lets the rest be
        // copied as ordinary text.
        if (replacement.isNull()) {
            out.append(c);
            ++i;
            continue;
        }
        out.append(replacement);
        // The scan resumes after the reference and does not look at its own output, so "&amp;lt;"
        // becomes "&lt;" and not "<".
        i = semicolon + 1;
    }
    return out;
}

// Reads the attributes of a start tag from `i` up to its closing ">"; `i` ends after the tag.
QHash<QString, QString> read_attributes(const QString& html, qsizetype& i) {
    QHash<QString, QString> attributes;
    const qsizetype n = html.size();
    while (i < n) {
        while (i < n && (is_space(html.at(i)) || html.at(i) == u'/')) ++i;
        if (i >= n) break;
        if (html.at(i) == u'>') {
            ++i;
            break;
        }
        const qsizetype name_start = i;
        while (i < n && !is_space(html.at(i)) && html.at(i) != u'/' && html.at(i) != u'>' &&
               html.at(i) != u'=')
            ++i;
        QString name = html.mid(name_start, i - name_start).toLower();
        // Spaces, "/" and ">" were dealt with above, so an empty name can only mean "="; without
        // the step forward the loop would stand still.
        if (name.isEmpty()) {  // a stray "=": skip it
            ++i;
            continue;
        }
        while (i < n && is_space(html.at(i))) ++i;
        QString value;
        if (i < n && html.at(i) == u'=') {
            ++i;
            while (i < n && is_space(html.at(i))) ++i;
            if (i < n && (html.at(i) == u'"' || html.at(i) == u'\'')) {
                const QChar quote = html.at(i);
                const qsizetype close = html.indexOf(quote, i + 1);
                // An unclosed quote takes the rest of the text as its value, which also ends the
                // scan of the page.
                const qsizetype end = close < 0 ? n : close;
                value = html.mid(i + 1, end - i - 1);
                i = close < 0 ? n : close + 1;
            } else {
                // A "/" does not end an unquoted value, so href=/favicon.ico is read whole.
                const qsizetype value_start = i;
                while (i < n && !is_space(html.at(i)) && html.at(i) != u'>') ++i;
                value = html.mid(value_start, i - value_start);
            }
        }
        // The first of several attributes with the same name wins. One without a value is stored
        // as an empty string.
        if (!attributes.contains(name)) attributes.insert(name, unescape_attribute(value));
    }
    return attributes;
}

// Returns the position after the marker, or the end of the text when it is missing, so an unclosed
// comment or script hides everything behind it.
qsizetype skip_past(const QString& html, qsizetype from, const QString& marker) {
    const qsizetype found = html.indexOf(marker, from, Qt::CaseInsensitive);
    return found < 0 ? html.size() : found + marker.size();
}

}  // namespace

QList<FaviconCandidate> parse_favicon_links(const QString& html, const QUrl& page_url) {
    QList<FaviconCandidate> candidates;
    const qsizetype n = html.size();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype open = html.indexOf(u'<', i);
        if (open < 0) break;
        i = open + 1;
        // Comments are tested before other "<!" markup because they may contain ">" themselves.
        if (html.mid(open, 4) == QStringLiteral("<!--")) {
            i = skip_past(html, open + 4, QStringLiteral("-->"));
            continue;
        }
        if (i < n && (html.at(i) == u'!' || html.at(i) == u'?' || html.at(i) == u'/')) {
            i = skip_past(html, i, QStringLiteral(">"));
            continue;
        }
        const qsizetype name_start = i;
        while (i < n && (html.at(i).isLetterOrNumber() || html.at(i) == u'-' || html.at(i) == u':')) ++i;
        if (i == name_start || !html.at(name_start).isLetter()) continue;  // "<" as text
        const QString tag = html.mid(name_start, i - name_start).toLower();
        // Attributes are read for every tag, not just links, so that a "<link" inside a quoted
        // value of another tag is passed over.
        const QHash<QString, QString> attributes = read_attributes(html, i);
        if (tag == QStringLiteral("script") || tag == QStringLiteral("style")) {
            // Markup quoted in a script or style is not part of the page. The scan goes on after
            // "</script", and its remaining ">" is skipped by the search for the next "<".
            i = skip_past(html, i, QStringLiteral("</") + tag);
            continue;
        }
        if (tag != QStringLiteral("link")) continue;

        const QString rel = attributes.value(QStringLiteral("rel")).toLower();
        const QString href = attributes.value(QStringLiteral("href")).trimmed();
        // A substring test, so "icon", "shortcut icon" and "apple-touch-icon" all match.
        if (href.isEmpty() || !rel.contains(QStringLiteral("icon"))) continue;
        // A relative href takes its base from the page: "c.png" on a page at "/a/b" becomes
        // "/a/c.png". Links with their own scheme, such as "data:", are dropped by the check
        // below.
        const QUrl resolved = page_url.resolved(QUrl(href));
        const QString scheme = resolved.scheme().toLower();
        if (!resolved.isValid() || (scheme != QStringLiteral("http") && scheme != QStringLiteral("https")))
            continue;
        candidates.append({rel.contains(QStringLiteral("apple-touch-icon")) ? 0 : 1,
                           resolved.toString(QUrl::FullyEncoded)});
    }
    return candidates;
}

QStringList favicon_urls_from_page(const QByteArray& page, const QUrl& page_url) {
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString html = decoder.decode(page);
    html.remove(QChar::ReplacementCharacter);
    QList<FaviconCandidate> candidates = parse_favicon_links(html, page_url);
    // The sort must be stable, since document order decides between links of equal priority.
    std::stable_sort(
        candidates.begin(), candidates.end(),
        [](const FaviconCandidate& a, const FaviconCandidate& b) { return a.priority < b.priority; });
    QStringList urls;
    QSet<QString> seen;
    for (const FaviconCandidate& candidate : candidates) {
        // Duplicates are removed after sorting, so an address listed under both priorities keeps
        // its earlier place. The folded form is just the key; the address is returned as the page
        // spelled it.
        const QString folded = candidate.url.toCaseFolded();
        if (seen.contains(folded)) continue;
        seen.insert(folded);
        urls.append(candidate.url);
    }
    return urls;
}

}  // namespace nuvero::icons
