#include "ui/deck/deck_drop.h"

#include "programs/chosen_program.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace nuvero::ui {

namespace {

DeckDrop unsupported(const QString& reason) {
    DeckDrop drop;
    drop.reason = reason;
    return drop;
}

bool is_web_url(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"http"_s || scheme == u"https"_s) && !url.host().isEmpty();
}

// An executable bit alone says little (files on some mounted drives all carry it), so the file must
// also start like a program: a script line or an ELF header.
bool starts_like_program(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray head = file.read(4);
    return head.startsWith("#!") || head == QByteArray("\x7f" "ELF", 4);
}

QString name_without_extension(const QFileInfo& info) {
    const QString stem = info.completeBaseName();
    return stem.isEmpty() ? info.fileName() : stem;
}

}  // namespace

bool deck_accepts_external_mime(const QMimeData* mime_data) noexcept {
    try {
        if (mime_data == nullptr || !mime_data->hasUrls()) return false;
        const QList<QUrl> urls = mime_data->urls();
        if (urls.isEmpty()) return false;
        const QUrl& first = urls.first();
        return (first.isLocalFile() && !first.toLocalFile().isEmpty()) || is_web_url(first);
    } catch (...) {
        return false;
    }
}

DeckDrop read_deck_drop_path(const QString& path) noexcept {
    try {
        if (path.trimmed().isEmpty() || path.contains(QChar(u'\0'))) return unsupported(u"Caminho inexistente"_s);
        const QFileInfo info(path);
        if (info.isDir()) {
            DeckDrop drop;
            drop.kind = DROP_KIND_FOLDER;
            drop.path = info.absoluteFilePath();
            drop.display_name = info.isRoot() || info.fileName().isEmpty() ? drop.path : info.fileName();
            return drop;
        }
        if (!info.exists()) return unsupported(u"Caminho inexistente"_s);
        if (!info.isFile()) return unsupported(u"Item nao suportado"_s);

        DeckDrop drop;
        drop.path = info.absoluteFilePath();
        drop.display_name = name_without_extension(info);
        drop.kind = DROP_KIND_FILE;
        if (info.isExecutable() && starts_like_program(drop.path)) {
            try {
                drop.program_target = programs::program_target_for_path(drop.path);
                drop.kind = DROP_KIND_PROGRAM;
            } catch (...) {
                // Not usable as a program: it still opens as a file.
            }
        }
        return drop;
    } catch (...) {
        return unsupported(u"Item nao suportado"_s);
    }
}

DeckDrop read_deck_drop(const QMimeData* mime_data) noexcept {
    try {
        if (mime_data == nullptr) return unsupported(u"Dados ausentes"_s);
        if (!mime_data->hasUrls()) return unsupported(u"Sem URL local"_s);
        const QList<QUrl> urls = mime_data->urls();
        if (urls.isEmpty()) return unsupported(u"Sem item"_s);
        const QUrl& first = urls.first();
        if (is_web_url(first)) {
            DeckDrop drop;
            drop.kind = DROP_KIND_URL;
            drop.path = first.toString(QUrl::FullyEncoded);
            return drop;
        }
        if (!first.isLocalFile() || first.toLocalFile().isEmpty()) return unsupported(u"Item sem caminho local"_s);
        return read_deck_drop_path(QDir::cleanPath(first.toLocalFile()));
    } catch (...) {
        return unsupported(u"Nao foi possivel identificar este item"_s);
    }
}

}  // namespace nuvero::ui
