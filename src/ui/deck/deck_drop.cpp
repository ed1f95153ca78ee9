#include "ui/deck/deck_drop.h"

#include <QDir>
#include <QMimeData>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace nuvero::ui {

namespace {

DropTarget unsupported(const QString& reason) {
    DropTarget target;
    target.kind = DROP_KIND_UNSUPPORTED;
    target.reason = reason;
    return target;
}

bool is_web_url(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"http"_s || scheme == u"https"_s) && !url.host().isEmpty();
}

bool is_local_item(const QUrl& url) {
    return url.isLocalFile() && !url.toLocalFile().isEmpty();
}

}  // namespace

bool deck_accepts_external_mime(const QMimeData* mime_data) noexcept {
    try {
        if (mime_data == nullptr || !mime_data->hasUrls()) return false;
        const QList<QUrl> urls = mime_data->urls();
        return !urls.isEmpty() && (is_local_item(urls.first()) || is_web_url(urls.first()));
    } catch (...) {
        return false;
    }
}

DropTarget read_deck_drop(const QMimeData* mime_data, const model::ButtonImages& images) noexcept {
    try {
        if (mime_data == nullptr) return unsupported(u"Dados ausentes"_s);
        if (!mime_data->hasUrls()) return unsupported(u"Sem URL local"_s);
        const QList<QUrl> urls = mime_data->urls();
        if (urls.isEmpty()) return unsupported(u"Sem item"_s);
        const QUrl& first = urls.first();
        if (is_web_url(first)) {
            DropTarget target;
            target.kind = DROP_KIND_URL;
            target.path = first.toString(QUrl::FullyEncoded);
            return target;
        }
        if (!is_local_item(first)) return unsupported(u"Item sem caminho local"_s);
        return interpret_chosen_path(QDir::cleanPath(first.toLocalFile()), images);
    } catch (...) {
        return unsupported(u"Nao foi possivel identificar este item"_s);
    }
}

}  // namespace nuvero::ui
