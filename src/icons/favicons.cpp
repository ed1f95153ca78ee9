#include "icons/favicons.h"

#include "icons/custom_icons.h"
#include "icons/favicon_links.h"
#include "icons/generated_assets.h"
#include "shell/paths.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QEventLoop>
#include <QImage>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QUrl>

namespace nuvero::icons {

namespace {

struct FetchLimits {
    qint64 max_bytes = WEB_FAVICON_MAX_BYTES;
    bool html_only = false;
};

bool is_web_scheme(const QString& scheme) {
    return scheme == QStringLiteral("http") || scheme == QStringLiteral("https");
}

// One GET with the time and size bounds; the body, or nothing for any failure.
std::optional<QByteArray> fetch_bounded(QNetworkAccessManager& network, const QUrl& url,
                                        const FetchLimits& limits) {
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, WEB_FAVICON_USER_AGENT);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(WEB_FAVICON_TIMEOUT_SECONDS * 1000);

    QNetworkReply* reply = network.get(request);
    QByteArray body;
    bool refused = false;
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, reply, [&] {
        refused = true;
        reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [&] {
        if (!limits.html_only) return;
        const QString type = reply->header(QNetworkRequest::ContentTypeHeader).toString();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // Redirect responses carry their own type; only the final page counts.
        if (status >= 300 && status < 400) return;
        if (!type.contains(QStringLiteral("html"), Qt::CaseInsensitive)) {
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
    deadline.start(WEB_FAVICON_TIMEOUT_SECONDS * 1000);
    if (!reply->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
    deadline.stop();

    if (!refused && reply->bytesAvailable() > 0 && body.size() <= limits.max_bytes)
        body.append(reply->read(limits.max_bytes + 1 - body.size()));
    const bool failed = refused || reply->error() != QNetworkReply::NoError || body.size() > limits.max_bytes;
    if (!failed && limits.html_only) {
        const QString type = reply->header(QNetworkRequest::ContentTypeHeader).toString();
        if (!type.contains(QStringLiteral("html"), Qt::CaseInsensitive)) {
            reply->deleteLater();
            return std::nullopt;
        }
    }
    reply->deleteLater();
    if (failed) return std::nullopt;
    return body;
}

// The scheme and network location of an address ("https" when it names none), or an invalid URL.
QUrl site_root(const QString& address) {
    QString text = address.trimmed();
    if (!text.contains(QStringLiteral("://")) && text.startsWith(QStringLiteral("//")))
        text.prepend(QStringLiteral("https:"));
    const QUrl parsed(text, QUrl::TolerantMode);
    QString scheme = parsed.scheme().toLower();
    if (scheme.isEmpty()) scheme = QStringLiteral("https");
    if (!parsed.isValid() || parsed.host().isEmpty() || !is_web_scheme(scheme)) return {};
    QUrl root;
    root.setScheme(scheme);
    root.setHost(parsed.host());
    root.setPort(parsed.port());
    root.setPath(QStringLiteral("/"));
    return root;
}

// A soft "not found" page served with status 200 must not end the search: only a body that a picture
// decoder recognises counts as an icon.
bool is_picture(const QByteArray& body) {
    if (body.isEmpty()) return false;
    QBuffer buffer;
    buffer.setData(body);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    return reader.canRead();
}

QStringList page_candidates(QNetworkAccessManager& network, const QUrl& page) {
    const auto body = fetch_bounded(network, page, {WEB_FAVICON_HTML_MAX_BYTES, true});
    if (!body) return {};
    return favicon_urls_from_page(*body, page);
}

}  // namespace

std::optional<QByteArray> download_favicon(const QString& url) noexcept {
    try {
        if (!QCoreApplication::instance()) return std::nullopt;
        const QUrl root = site_root(url);
        if (!root.isValid() || root.isEmpty()) return std::nullopt;
        // A manager of its own: it belongs to the calling thread and goes with this call.
        QNetworkAccessManager network;
        for (const QString& path : WEB_FAVICON_PATHS) {
            if (QThread::currentThread()->isInterruptionRequested()) return std::nullopt;
            QUrl candidate = root;
            candidate.setPath(path);
            const auto body = fetch_bounded(network, candidate, {});
            if (body && is_picture(*body)) return body;
        }
        for (const QString& address : page_candidates(network, root)) {
            if (QThread::currentThread()->isInterruptionRequested()) return std::nullopt;
            const auto body = fetch_bounded(network, QUrl(address), {});
            if (body && is_picture(*body)) return body;
        }
    } catch (...) {
    }
    return std::nullopt;
}

QStringList discover_favicon_urls(const QString& page_url) noexcept {
    try {
        if (!QCoreApplication::instance()) return {};
        const QUrl page(page_url.trimmed());
        if (!page.isValid() || !is_web_scheme(page.scheme().toLower())) return {};
        QNetworkAccessManager network;
        return page_candidates(network, page);
    } catch (...) {
        return {};
    }
}

std::optional<QString> favicon_icon_path_from_data(const std::optional<QByteArray>& data,
                                                   qint64 button_id) noexcept {
    try {
        if (!data || data->isEmpty()) return std::nullopt;
        const QImage picture = QImage::fromData(*data);
        if (picture.isNull()) return std::nullopt;
        shell::prepare_directories();
        const QString target = generated_automatic_icon_path_for_button(button_id);
        if (!save_png_atomically(normalize_image(picture, CUSTOM_ICON_SIZE), target)) return std::nullopt;
        return target;
    } catch (...) {
        return std::nullopt;
    }
}

std::optional<QString> favicon_icon_path(const QString& url, qint64 button_id) noexcept {
    return favicon_icon_path_from_data(download_favicon(url), button_id);
}

}  // namespace nuvero::icons
