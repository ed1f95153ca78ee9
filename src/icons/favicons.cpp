/*
 * Finds a site's icon over HTTP(S) and stores it as a button's automatic icon. download_favicon
 * reduces the address to its site root, tries the fixed icon paths and, if none gives a picture,
 * reads the home page and tries its links. One Search object carries the deadline and the network
 * manager through all these requests, which run one after another, each blocking in a local event
 * loop. The bytes found are decoded again and normalised when they are saved. Failures come back
 * as empty results, not exceptions.
 */
#include "icons/favicons.h"

#include "icons/custom_icons.h"
#include "icons/favicon_links.h"
#include "icons/generated_assets.h"
#include "icons/image_decoding.h"
#include "icons/png_files.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <algorithm>

namespace nuvero::icons {

namespace {

// The defaults suit a picture; the request for a page replaces both values.
struct FetchLimits {
    qint64 max_bytes = WEB_FAVICON_MAX_BYTES;
    bool html_only = false;
};

bool is_web_scheme(const QString& scheme) {
    return scheme == QStringLiteral("http") || scheme == QStringLiteral("https");
}

// A reply without a content type counts as not HTML.
bool is_html(const QNetworkReply& reply) {
    return reply.header(QNetworkRequest::ContentTypeHeader)
        .toString()
        .contains(QStringLiteral("html"), Qt::CaseInsensitive);
}

// The clock starts at construction, so one object must serve all the requests that are to share a
// deadline. It has to be used on the thread that created it, where its network manager lives.
class Search {
public:
    explicit Search(const FaviconSearchLimits& limits)
        : limits_(limits), deadline_(limits.search_deadline_ms) {}

    // An interruption request is noticed between requests; one already running ends by itself or
    // by its timeout.
    bool out_of_time() const {
        return deadline_.hasExpired() || QThread::currentThread()->isInterruptionRequested();
    }

    // One GET within the request's and the search's time; the body, or nothing for any failure.
    std::optional<QByteArray> fetch(const QUrl& url, const FetchLimits& limits) {
        if (out_of_time() || !url.isValid() || !is_web_scheme(url.scheme().toLower())) return std::nullopt;
        // With 2000 ms per request and 1500 ms left of the search, the request gets 1500 ms.
        const qint64 time_left = std::min<qint64>(limits_.request_timeout_ms, deadline_.remainingTime());
        // The deadline may have passed since the check above, and a transfer timeout of 0 would
        // mean no timeout at all.
        if (time_left <= 0) return std::nullopt;

        QNetworkRequest request(url);
        request.setHeader(QNetworkRequest::UserAgentHeader, WEB_FAVICON_USER_AGENT);
        // Redirects stay on http and https and never go from https to http.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                             QNetworkRequest::NoLessSafeRedirectPolicy);
        request.setMaximumRedirectsAllowed(limits_.max_redirects);
        request.setTransferTimeout(int(time_left));

        QNetworkReply* reply = network_.get(request);
        QByteArray body;
        bool refused = false;
        QEventLoop loop;
        // The transfer timeout watches for a stalled connection; this timer bounds the whole
        // request, so a server that trickles bytes is cut off too.
        QTimer timer;
        timer.setSingleShot(true);
        // The handlers use this function's local variables by reference, which holds because the
        // function stays in the loop until the reply has finished. abort() also emits finished, so
        // a refusal ends the loop as well.
        QObject::connect(&timer, &QTimer::timeout, reply, [&] {
            refused = true;
            reply->abort();
        });
        QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [&] {
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            // Redirect responses carry their own type; only the final answer counts.
            if (status >= 300 && status < 400) return;
            // Refusing as soon as the headers are in saves downloading a body that would be thrown
            // away.
            if (limits.html_only && !is_html(*reply)) {
                refused = true;
                reply->abort();
            }
        });
        QObject::connect(reply, &QNetworkReply::readyRead, reply, [&] {
            // Read at most one byte past the limit: that byte alone proves the body too long.
            body.append(reply->read(limits.max_bytes + 1 - body.size()));
            if (body.size() > limits.max_bytes) {
                refused = true;
                reply->abort();
            }
        });
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        timer.start(int(time_left));
        // A reply that has already finished will not emit the signal again, so the loop must not
        // wait for it. Leaving out user input keeps clicks and keys from starting other work in
        // the middle of the search when this runs on the GUI thread.
        if (!reply->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
        timer.stop();

        // Picks up bytes that arrived without a readyRead of their own, under the same limit.
        if (!refused && body.size() <= limits.max_bytes)
            body.append(reply->read(limits.max_bytes + 1 - body.size()));
        // HTTP error statuses such as 404 also show up in error(). The type is checked again
        // because the handler above lets redirect statuses pass.
        const bool failed = refused || reply->error() != QNetworkReply::NoError ||
                            body.size() > limits.max_bytes || (limits.html_only && !is_html(*reply));
        // Should no event loop run on this thread again, the reply is still freed with the
        // manager, its parent.
        reply->deleteLater();
        if (failed) return std::nullopt;
        return body;
    }

    // The first body among `urls` that decodes as a picture within the download limits (raster, or SVG
    // that references nothing outside itself). A page served with status 200 in place of a missing icon
    // does not end the search.
    std::optional<QByteArray> first_picture(const QList<QUrl>& urls) {
        for (const QUrl& url : urls) {
            if (out_of_time()) return std::nullopt;
            const std::optional<QByteArray> body = fetch(url, {});
            // Decoding serves as a test here; the caller gets the body as downloaded.
            if (body && !decode_downloaded_picture(*body, CUSTOM_ICON_SIZE).isNull()) return body;
        }
        return std::nullopt;
    }

    QStringList page_candidates(const QUrl& page) {
        const std::optional<QByteArray> body = fetch(page, {WEB_FAVICON_HTML_MAX_BYTES, true});
        if (!body) return {};
        // mid() takes a negative length as "all the rest", so a negative limit is raised to 0 to
        // mean no candidates.
        return favicon_urls_from_page(*body, page).mid(0, std::max(0, limits_.max_page_candidates));
    }

private:
    FaviconSearchLimits limits_;
    QDeadlineTimer deadline_;
    // A manager of its own: it belongs to the calling thread and goes with the search.
    QNetworkAccessManager network_;
};

// The scheme and network location of an address ("https" when it names none), or an invalid URL.
QUrl site_root(const QString& address) {
    QString text = address.trimmed();
    // Without a scheme only "//host/..." names a network location.
    if (!text.contains(QStringLiteral("://")) && text.startsWith(QStringLiteral("//")))
        text.prepend(QStringLiteral("https:"));
    const QUrl parsed(text, QUrl::TolerantMode);
    const QString scheme = parsed.scheme().toLower();
    if (!parsed.isValid() || parsed.host().isEmpty() || !is_web_scheme(scheme)) return {};
    // Building a new URL leaves behind the user name, password, path, query and fragment. A port
    // that was not given is -1 and stays unset.
    QUrl root;
    root.setScheme(scheme);
    root.setHost(parsed.host());
    root.setPort(parsed.port());
    root.setPath(QStringLiteral("/"));
    return root;
}

}  // namespace

std::optional<QByteArray> download_favicon(const QString& url, const FaviconSearchLimits& limits) noexcept {
    try {
        // The network manager and the event loop need an application object.
        if (!QCoreApplication::instance()) return std::nullopt;
        const QUrl root = site_root(url);
        if (!root.isValid() || root.isEmpty()) return std::nullopt;
        // Both rounds draw on the same deadline. With the defaults, nine fixed paths at 2 seconds
        // each could take 18 seconds, so a site that lets them time out uses up the 10 seconds
        // before its home page is read.
        Search search(limits);
        QList<QUrl> fixed;
        for (const QString& path : WEB_FAVICON_PATHS) {
            QUrl candidate = root;
            candidate.setPath(path);
            fixed.append(candidate);
        }
        if (auto found = search.first_picture(fixed)) return found;
        QList<QUrl> linked;
        for (const QString& address : search.page_candidates(root)) linked.append(QUrl(address));
        return search.first_picture(linked);
    } catch (...) {
        return std::nullopt;
    }
}

QStringList discover_favicon_urls(const QString& page_url, const FaviconSearchLimits& limits) noexcept {
    try {
        if (!QCoreApplication::instance()) return {};
        const QUrl page(page_url.trimmed());
        // Unlike site_root, this adds no scheme and keeps the path and query, because the links of
        // this very page are wanted.
        if (!page.isValid() || !is_web_scheme(page.scheme().toLower())) return {};
        Search search(limits);
        return search.page_candidates(page);
    } catch (...) {
        return {};
    }
}

std::optional<QString> favicon_icon_path_from_data(const std::optional<QByteArray>& data,
                                                   qint64 button_id) noexcept {
    try {
        if (!data || data->isEmpty() || !has_gui_application()) return std::nullopt;
        const QImage picture = decode_downloaded_picture(*data, CUSTOM_ICON_SIZE);
        if (picture.isNull()) return std::nullopt;
        const QString target = generated_automatic_icon_path_for_button(button_id);
        const QByteArray png = png_bytes(normalize_image(picture, CUSTOM_ICON_SIZE));
        // An empty encoding is rejected before the write, so it cannot replace an icon already
        // there. Each outcome other than `failed` means the path can be returned.
        if (png.isEmpty() || write_generated_file(png, target) == WriteOutcome::failed) return std::nullopt;
        return target;
    } catch (...) {
        return std::nullopt;
    }
}

std::optional<QString> favicon_icon_path(const QString& url, qint64 button_id) noexcept {
    // A search that found nothing passes its empty result on, and the first check there turns it
    // into nothing again.
    return favicon_icon_path_from_data(download_favicon(url), button_id);
}

}  // namespace nuvero::icons
