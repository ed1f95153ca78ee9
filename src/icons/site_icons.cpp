/*
 * Maps a web address to a library picture and writes that picture as a button's image. The address
 * is reduced to a host, the host to a key, the key to a file in the site-icons folder;
 * render_asset then gets the normalised PNG from asset_png and hands it to write_generated_file.
 * Rendered PNGs are kept per asset path for the life of the process, and one mutex guards both
 * them and the folder override. Failures along the way come back as an empty optional.
 */
#include "icons/site_icons.h"

#include "icons/custom_icons.h"
#include "icons/generated_assets.h"
#include "icons/image_decoding.h"
#include "icons/png_files.h"
#include "shell/logging.h"
#include "shell/paths.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QUrl>

namespace nuvero::icons {

namespace {

// Shipped pictures are small; anything bigger is not one of ours.
constexpr qint64 MAX_SITE_ICON_BYTES = 1048576;

// Not recursive: code holding it must not call site_icons_folder, which locks it again.
QMutex& library_mutex() {
    static QMutex mutex;
    return mutex;
}

std::optional<QString>& folder_override() {
    static std::optional<QString> folder;
    return folder;
}

// Size and modification time identify the file version. A picture that failed to render is
// remembered as well, so it is not tried again until the file changes.
struct RenderedAsset {
    qint64 size = -1;
    QDateTime modified;
    QByteArray png;  // empty: the picture does not render visibly
};

// Library pictures rendered once per file version.
QHash<QString, RenderedAsset>& rendered_assets() {
    static QHash<QString, RenderedAsset> assets;
    return assets;
}

QString strip_trailing_dots(QString host) {
    while (host.endsWith(u'.')) host.chop(1);
    return host;
}

QImage load_asset(const QString& asset_path) {
    QFile file(asset_path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > MAX_SITE_ICON_BYTES) return {};
    // The read has its own cap, which bounds memory even if the file grows after the size check.
    const QByteArray bytes = file.read(MAX_SITE_ICON_BYTES + 1);
    // The suffix alone picks the decoder, whatever its case: "LOGO.SVG" is rendered as SVG, other
    // names go to the raster decoder.
    if (QFileInfo(asset_path).suffix().toLower() == QLatin1String("svg")) {
        return render_svg_safely(bytes, SITE_ICON_SIZE).value_or(QImage());
    }
    return decode_image_bytes(bytes, DOWNLOADED_IMAGE_LIMITS);
}

// The normalised PNG of a library picture; empty when it cannot be read or shows nothing.
QByteArray asset_png(const QString& asset_path) {
    const QFileInfo info(asset_path);
    // Held through loading and rendering, so threads asking for the same new picture render it
    // once; the others wait.
    QMutexLocker lock(&library_mutex());
    const auto known = rendered_assets().constFind(asset_path);
    if (known != rendered_assets().constEnd() && known->size == info.size() &&
        known->modified == info.lastModified())
        return known->png;
    // The version is noted before loading, so a file replaced meanwhile is not remembered under
    // its newer size and time.
    RenderedAsset rendered{info.size(), info.lastModified(), {}};
    const QImage picture = load_asset(asset_path);
    if (!picture.isNull() && opaque_bounds(picture).has_value()) {
        rendered.png = png_bytes(normalize_image(picture, CUSTOM_ICON_SIZE));
    }
    rendered_assets().insert(asset_path, rendered);
    return rendered.png;
}

std::optional<QString> render_asset(const QString& asset_path, qint64 button_id, const QString& icon_role,
                                    WriteOutcome& outcome) {
    // Set before any early return, so the caller never sees a stale outcome.
    outcome = WriteOutcome::failed;
    try {
        if (!has_gui_application() || asset_path.isEmpty()) return std::nullopt;
        const QByteArray png = asset_png(asset_path);
        if (png.isEmpty()) return std::nullopt;
        const QString target = generated_icon_path_for_role(button_id, icon_role);
        outcome = write_generated_file(png, target);
        if (outcome == WriteOutcome::failed) return std::nullopt;
        return target;
    } catch (...) {
        outcome = WriteOutcome::failed;
        return std::nullopt;
    }
}

}  // namespace

QString site_icons_folder() {
    {
        // The inner scope frees the lock before the resource folder is looked up.
        QMutexLocker lock(&library_mutex());
        if (folder_override()) return *folder_override();
    }
    return shell::resource_folder(QStringLiteral("assets")) + QStringLiteral("/site_icons");
}

void set_site_icons_folder_for_tests(const std::optional<QString>& folder) {
    QMutexLocker lock(&library_mutex());
    folder_override() = folder;
    rendered_assets().clear();
}

QString normalized_host(const QString& url) {
    QString text = url.trimmed();
    if (text.isEmpty()) return {};
    // Without a scheme QUrl would take "github.com/x" for a path and report no host.
    if (!text.contains(QLatin1String("://"))) text.prepend(QLatin1String("https://"));
    const QUrl parsed(text);
    QString host = strip_trailing_dots(parsed.host().toLower().trimmed());
    if (host.startsWith(QLatin1String("www."))) host.remove(0, 4);
    return host;
}

std::optional<QString> site_icon_key_for_host(const QString& host) {
    const QString cleaned = strip_trailing_dots(host.trimmed().toLower());
    if (cleaned.isEmpty()) return std::nullopt;
    // Exact names go first because they can be more specific: "mail.google.com" gives "gmail"
    // here, while the base domains would give "google".
    const auto exact = DOMAIN_ICON_KEYS.constFind(cleaned);
    if (exact != DOMAIN_ICON_KEYS.constEnd()) return *exact;
    for (const auto& [domain, key] : BASE_DOMAIN_ICON_KEYS) {
        // The added dot keeps whole labels together: "maps.google.com" matches "google.com",
        // "notgoogle.com" does not.
        if (cleaned == domain || cleaned.endsWith(u'.' + domain)) return key;
    }
    return std::nullopt;
}

std::optional<QString> site_icon_key_for_url(const QString& url) {
    return site_icon_key_for_host(normalized_host(url));
}

std::optional<QString> site_icon_asset_path(const QString& icon_key) {
    const auto file = SITE_ICON_FILES.constFind(icon_key);
    if (file == SITE_ICON_FILES.constEnd()) return std::nullopt;
    const QString path = QDir(site_icons_folder()).filePath(*file);
    if (!QFileInfo(path).isFile()) return std::nullopt;
    return path;
}

std::optional<QString> render_site_icon_for_button(const QString& asset_path, qint64 button_id,
                                                   const QString& icon_role) {
    WriteOutcome outcome = WriteOutcome::failed;
    return render_asset(asset_path, button_id, icon_role, outcome);
}

std::optional<QString> site_icon_path_for_key(const QString& icon_key, qint64 button_id,
                                              const QString& icon_role) {
    // Zero and negative ids stop here, before the disk is touched; render_asset does not check the
    // id itself.
    if (button_id <= 0) return std::nullopt;
    const std::optional<QString> asset = site_icon_asset_path(icon_key);
    if (!asset) return std::nullopt;
    return render_site_icon_for_button(*asset, button_id, icon_role);
}

std::optional<QString> site_icon_path_for_url(const QString& url, qint64 button_id) {
    const std::optional<QString> key = site_icon_key_for_url(url);
    if (!key || button_id <= 0) return std::nullopt;
    const std::optional<QString> asset = site_icon_asset_path(*key);
    if (!asset) return std::nullopt;
    WriteOutcome outcome = WriteOutcome::failed;
    // Calls render_asset directly, since render_site_icon_for_button drops the outcome that the
    // log line below depends on.
    const std::optional<QString> path = render_asset(*asset, button_id, QStringLiteral("icon"), outcome);
    // Refreshes that find the file already right stay quiet.
    if (outcome == WriteOutcome::written)
        shell::print_line(QStringLiteral("[SITE_ICON] MATCH=%1 source=library").arg(*key));
    return path;
}

}  // namespace nuvero::icons
