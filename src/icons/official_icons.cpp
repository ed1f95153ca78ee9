/*
 * Picks the picture for a button's action and returns the path of the file holding it. Web
 * addresses try a site icon and then perhaps a favicon, before falling back to a template like the
 * other actions. A template is drawn and encoded once, kept in a shared cache, and written to the
 * button's own file. The cache is shared between threads, so its mutex must be held for each
 * access.
 */
#include "icons/official_icons.h"

#include "icons/favicons.h"
#include "icons/generated_assets.h"
#include "icons/icon_drawings.h"
#include "icons/png_files.h"
#include "icons/site_icons.h"
#include "model/action_types.h"
#include "model/icon_templates.h"

#include <QCoreApplication>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>

namespace nuvero::icons {

namespace {

QMutex& cache_mutex() {
    static QMutex mutex;
    return mutex;
}

// Encoded drawings by template id ("" for the transparent canvas of an unknown id).
QHash<QString, QByteArray>& drawn_pngs() {
    static QHash<QString, QByteArray> pngs;
    return pngs;
}

bool is_gui_thread() {
    const QCoreApplication* application = QCoreApplication::instance();
    return application != nullptr && QThread::currentThread() == application->thread();
}

}  // namespace

// Exact "play" and "pause" get their own pictures; other media values, including "Play", go to the
// general lookup.
std::optional<QString> icon_id_for_action(const QString& action_type, const QString& value) {
    if (action_type == model::ACTION_TYPE_MEDIA_CONTROL) {
        const QString media = value.trimmed();
        if (media == QStringLiteral("play")) return model::icon_ids::ICON_MEDIA_PLAY;
        if (media == QStringLiteral("pause")) return model::icon_ids::ICON_MEDIA_PAUSE;
    }
    return model::icon_id_for_action_value(action_type, value);
}

QByteArray official_icon_png(const std::optional<QString>& icon_id) {
    const QString trimmed = icon_id ? icon_id->trimmed().toUpper() : QString();
    // Unknown ids all share the empty key, so the cache cannot grow beyond the drawn templates
    // plus one blank picture.
    const QString key = is_drawn_icon_id(trimmed) ? trimmed : QString();
    {
        QMutexLocker lock(&cache_mutex());
        const auto found = drawn_pngs().constFind(key);
        // Copies the bytes while the lock is held; a later insert could invalidate the iterator.
        if (found != drawn_pngs().constEnd()) return *found;
    }
    // Two threads may draw the same template once each; the bytes are the same.
    const QByteArray bytes = png_bytes(render_official_icon(key));
    QMutexLocker lock(&cache_mutex());
    // An empty result is not stored, so the next call tries again.
    if (!bytes.isEmpty()) drawn_pngs().insert(key, bytes);
    return bytes;
}

std::optional<QString> official_template_icon_path(const std::optional<QString>& icon_id, qint64 button_id,
                                                   const QString& icon_role) {
    try {
        if (!icon_id || icon_id->trimmed().isEmpty() || !has_gui_application()) return std::nullopt;
        const QString path = generated_icon_path_for_role(button_id, icon_role);
        const QByteArray bytes = official_icon_png(icon_id);
        if (bytes.isEmpty()) return std::nullopt;
        // Any outcome other than failed means the path can be returned.
        if (write_generated_file(bytes, path) == WriteOutcome::failed) return std::nullopt;
        return path;
    } catch (...) {
        return std::nullopt;
    }
}

std::optional<QString> official_icon_path_for_action(const QString& action_type, const QString& value,
                                                     qint64 button_id, bool use_favicon) {
    // Files are named by button id, so an id of zero or below gets none.
    if (button_id <= 0) return std::nullopt;
    if (action_type == model::ACTION_TYPE_OPEN_URL) {
        if (auto library = site_icon_path_for_url(value, button_id)) return library;
        // The GUI thread never waits on the network; the configuration dialog fetches favicons in the
        // background instead.
        if (use_favicon && !is_gui_thread()) {
            if (auto favicon = favicon_icon_path(value, button_id)) return favicon;
        }
    }
    if (action_type == model::ACTION_TYPE_OPEN_PROGRAM) {
        // The value is ignored here: programs get the general app template, written under the
        // program role.
        return official_template_icon_path(model::icon_ids::ICON_APP, button_id, ICON_ROLE_PROGRAM_ICON);
    }
    const std::optional<QString> icon_id = icon_id_for_action(action_type, value);
    if (!icon_id) return std::nullopt;
    return official_template_icon_path(icon_id, button_id, ICON_ROLE_ICON);
}

}  // namespace nuvero::icons
