#pragma once
// A site's own favicon: searched over HTTP(S) on the calling thread, and stored as the button's automatic
// icon. Every request is bounded in time and size and the whole search has one deadline, so a slow or
// hostile site costs a few seconds and a few hundred kilobytes at most.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace nuvero::icons {

inline constexpr int WEB_FAVICON_TIMEOUT_SECONDS = 2;
inline constexpr qint64 WEB_FAVICON_MAX_BYTES = 524288;
inline constexpr qint64 WEB_FAVICON_HTML_MAX_BYTES = 262144;
inline const QByteArray WEB_FAVICON_USER_AGENT = QByteArrayLiteral("Nuvero Studio");
// Tried in this order before the home page is read.
inline const QStringList WEB_FAVICON_PATHS = {
    QStringLiteral("/apple-touch-icon.png"), QStringLiteral("/apple-touch-icon-precomposed.png"),
    QStringLiteral("/favicon-192x192.png"),  QStringLiteral("/favicon-128x128.png"),
    QStringLiteral("/favicon-96x96.png"),    QStringLiteral("/favicon-64x64.png"),
    QStringLiteral("/favicon-32x32.png"),    QStringLiteral("/favicon.png"),
    QStringLiteral("/favicon.ico"),
};

// Bounds of one search. The defaults are the Studio's; tests shorten the times.
struct FaviconSearchLimits {
    int request_timeout_ms = WEB_FAVICON_TIMEOUT_SECONDS * 1000;
    int search_deadline_ms = 10000;  // the whole search, home page and its links included
    int max_page_candidates = 8;     // icon links of the home page that are tried
    int max_redirects = 5;           // per request; http and https only, never from https to http
};

// The first body that is a picture among the fixed icon paths of the address's site, then among the icon
// links of its home page; nothing when none answers with one. Blocks the calling thread until the search
// ends or its deadline passes; needs a Qt application object. Never throws.
std::optional<QByteArray> download_favicon(const QString& url,
                                           const FaviconSearchLimits& limits = {}) noexcept;

// The icon links of the page at `page_url` (HTML pages only), best first. Blocks like download_favicon.
QStringList discover_favicon_urls(const QString& page_url, const FaviconSearchLimits& limits = {}) noexcept;

// Decodes `data` as a picture (format taken from the content, size checked before decoding), normalises it
// and writes it as the button's automatic icon; the file's path, or nothing when there is no picture,
// there is no Qt GUI application object or it cannot be saved.
std::optional<QString> favicon_icon_path_from_data(const std::optional<QByteArray>& data,
                                                   qint64 button_id) noexcept;

// download_favicon followed by favicon_icon_path_from_data.
std::optional<QString> favicon_icon_path(const QString& url, qint64 button_id) noexcept;

}  // namespace nuvero::icons
