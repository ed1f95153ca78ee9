#pragma once
// Finding icon links in a site's home page: every <link> whose rel mentions "icon", resolved against the
// page's address. A tolerant scanner, not a full HTML parser: comments, declarations and the contents of
// script and style elements are skipped, attribute values are unescaped.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace nuvero::icons {

struct FaviconCandidate {
    int priority = 1;  // 0 for apple-touch-icon links, 1 for the other icon links
    QString url;       // absolute http or https address

    friend bool operator==(const FaviconCandidate&, const FaviconCandidate&) = default;
};

// The candidates of the page in document order (before ordering by priority).
QList<FaviconCandidate> parse_favicon_links(const QString& html, const QUrl& page_url);

// The addresses to try: page bytes decoded as UTF-8 (undecodable bytes dropped), candidates ordered by
// priority with document order kept inside a priority, addresses that differ only in letter case once.
QStringList favicon_urls_from_page(const QByteArray& page, const QUrl& page_url);

}  // namespace nuvero::icons
