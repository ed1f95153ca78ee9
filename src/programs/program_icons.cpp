/*
 * Finds a picture for a program and saves it as the PNG of a button. The source may be text, a
 * record or a list of sources; extract() sends each form to its handler, and these call back into
 * it until a route yields a picture. Routes answer with the saved file's path or with nothing, and
 * nothing makes the caller try its next choice. They end in save_picture(), which normalises the
 * size and writes to a path fixed by button and role. The public functions are noexcept, so errors
 * become an empty result.
 */
#include "programs/program_icons.h"

#include "icons/custom_icons.h"
#include "icons/image_decoding.h"
#include "icons/png_files.h"
#include "icons/site_icons.h"
#include "platform/linux/desktop_app_catalog.h"
#include "platform/linux/desktop_entry_lookup.h"
#include "programs/icon_theme.h"
#include "programs/installed_apps.h"
#include "shell/logging.h"
#include "shell/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeDatabase>
#include <QRegularExpression>

#include <array>
#include <queue>

namespace nuvero::programs {

using namespace Qt::StringLiterals;

namespace {

constexpr int SIZE = 128;
constexpr qint64 MAX_PICTURE_BYTES = 10485760;
constexpr int MAX_SOURCE_DEPTH = 4;  // lists and records nest; a deeper source is refused

// What is being asked for, passed unchanged through all routes. The button and role decide the
// output file.
struct Request {
    QString button_id;
    QString role;
    bool catalog = false;
};

// Known packaged apps with artwork of their own in the site icon library.
const std::array<std::pair<const char*, std::array<const char*, 2>>, 8> KNOWN_ARTWORK{{
    {"whatsapp", {"whatsapp", "whatsappdesktop"}},
    {"discord", {"discord", nullptr}},
    {"spotify", {"spotify", nullptr}},
    {"youtube", {"youtube", nullptr}},
    {"gmail", {"gmail", nullptr}},
    {"google_drive", {"googledrive", "google drive"}},
    {"google_calendar", {"googlecalendar", "google calendar"}},
    {"github", {"github", nullptr}},
}};

// One pixel that is not fully transparent is enough. RGBA8888 fixes the byte order, so the fourth
// byte of a pixel is its alpha on any machine.
bool has_useful_pixels(const QImage& image) {
    if (image.isNull()) return false;
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    for (int y = 0; y < rgba.height(); ++y) {
        const uchar* line = rgba.constScanLine(y);
        for (int x = 0; x < rgba.width(); ++x) {
            if (line[x * 4 + 3] != 0) return true;
        }
    }
    return false;
}

// A blank picture is refused here, so a route cannot succeed with an invisible icon. The path is
// the same for the same button and role, so a new icon replaces the old one.
std::optional<QString> save_picture(const QImage& image, const Request& request) {
    if (!has_useful_pixels(image)) return std::nullopt;
    const QImage normalised = icons::normalize_image(image, SIZE);
    const QString path = generated_button_icon_output_path(request.button_id, request.role);
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!icons::save_png_atomically(normalised, path)) return std::nullopt;
    return path;
}

// Gives a null image for a file that is too large or cannot be read, which has_useful_pixels()
// then rejects.
QImage read_picture_file(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (QFileInfo(path).size() > MAX_PICTURE_BYTES) return {};
    if (suffix == u"svg"_s || suffix == u"svgz"_s) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) return {};
        // SVG is drawn at the target size straight away. Reading one byte past the limit keeps an
        // oversized file recognisable as too long.
        const auto rendered = icons::render_svg_safely(file.read(icons::MAX_SVG_BYTES + 1), SIZE);
        return rendered ? *rendered : QImage();
    }
    return icons::decode_image_file(path, icons::IMPORTED_IMAGE_LIMITS);
}

// Judges by the suffix alone; whether the content can be decoded shows in read_picture_file().
bool is_picture_file(const QString& path) {
    static const QStringList suffixes = {u"png"_s, u"ico"_s,  u"svg"_s, u"svgz"_s, u"xpm"_s,
                                         u"jpg"_s, u"jpeg"_s, u"bmp"_s, u"webp"_s};
    return suffixes.contains(QFileInfo(path).suffix().toLower());
}

// Image files: raster pictures lose a uniform light square behind them.
std::optional<QString> picture_file_route(const QString& path, const Request& request) {
    QImage image = read_picture_file(path);
    if (!has_useful_pixels(image)) return std::nullopt;
    const QString suffix = QFileInfo(path).suffix().toLower();
    // Done for PNG and ICO only; JPEG, BMP, WebP, XPM and SVG keep their background. It runs
    // before save_picture() because scaling would blend the edge colours it looks for.
    if (suffix == u"png"_s || suffix == u"ico"_s) image = remove_light_edge_background(image);
    return save_picture(image, request);
}

std::optional<QString> theme_icon_route(const QString& name, const Request& request) {
    const QString file = find_theme_icon(name);
    if (file.isEmpty()) return std::nullopt;
    return picture_file_route(file, request);
}

// A desktop entry: the picture its Icon key names.
std::optional<QString> desktop_entry_route(const QString& path, const Request& request) {
    const QHash<QString, QString> group = platform::read_desktop_entry_group(path);
    const QString icon = group.value(u"Icon"_s).trimmed();
    if (icon.isEmpty()) return std::nullopt;
    // An Icon value with a slash must be an absolute path, since there is no folder a relative one
    // would count from. Absolute paths and bare names both go on to the theme lookup.
    if (icon.contains(u'/') && !QDir::isAbsolutePath(icon)) return std::nullopt;
    return theme_icon_route(icon, request);
}

// Looks for the markers anywhere in the folded text, so "com.spotify.Client" matches "spotify".
// The first match in table order decides: if its artwork is missing or unreadable, later rows are
// not tried.
std::optional<QString> known_artwork_route(const QString& identity_text, const Request& request) {
    const QString folded = identity_text.toCaseFolded();
    for (const auto& [key, markers] : KNOWN_ARTWORK) {
        for (const char* marker : markers) {
            // A null marker only fills the second slot of rows that have a single marker.
            if (marker == nullptr || !folded.contains(QString::fromLatin1(marker))) continue;
            const auto asset = icons::site_icon_asset_path(QString::fromLatin1(key));
            if (!asset) return std::nullopt;
            return picture_file_route(*asset, request);
        }
    }
    return std::nullopt;
}

// A packaged app's identifier ("{package}!{desktop file id}"): known artwork, then its entry's picture.
std::optional<QString> packaged_app_route(const QString& aumid, const QString& display_name,
                                          const Request& request) {
    // Each step that finds nothing falls through to the next, from the most specific picture to
    // the package's name in the theme.
    const QString id = aumid.trimmed();
    if (id.isEmpty() || !id.contains(u'!')) return std::nullopt;
    const QString package = id.section(u'!', 0, 0);
    if (auto known = known_artwork_route(id + u' ' + package + u' ' + display_name, request)) return known;
    // The first lookup may have to build the catalogue of installed apps, which makes it slower
    // than later ones.
    if (const auto app = installed_apps_catalog().find_packaged_app_by_aumid(id)) {
        const QString entry = app->icon_source.toString();
        if (!entry.isEmpty() && QFileInfo(entry).isFile())
            if (auto path = desktop_entry_route(entry, request)) return path;
    }
    // The package ends at the first "!" and the desktop id starts after the last one: "p!x!y"
    // gives "p" and "y".
    const QString desktop_id = id.mid(id.lastIndexOf(u'!') + 1);
    if (const auto entry = platform::find_desktop_entry(desktop_id))
        if (auto path = desktop_entry_route(entry->file_path, request)) return path;
    // The package's own name in the icon theme (Flatpak exports its icons under the app id).
    if (auto path = theme_icon_route(desktop_id, request)) return path;
    return theme_icon_route(package, request);
}

// What the desktop shows for a file of this kind: an executable's own theme icon, else its type's.
std::optional<QString> file_type_route(const QFileInfo& info, const Request& request) {
    // Folders come first because they usually carry the executable permission too and would be
    // taken for programs below.
    if (info.isDir()) return theme_icon_route(u"folder"_s, request);
    if (info.isExecutable()) {
        // The full name goes before the shortened one, so "tool-1.2" is looked up as itself and
        // only then as "tool-1".
        if (auto path = theme_icon_route(info.fileName(), request)) return path;
        if (auto path = theme_icon_route(info.completeBaseName(), request)) return path;
        if (request.catalog) return std::nullopt;
        return theme_icon_route(u"application-x-executable"_s, request);
    }
    if (request.catalog) return std::nullopt;
    const QMimeType type = QMimeDatabase().mimeTypeForFile(info);
    // The exact type's icon is tried before that of its broader family, which more themes provide.
    if (auto path = theme_icon_route(type.iconName(), request)) return path;
    return theme_icon_route(type.genericIconName(), request);
}

// Declared ahead because extract(), extract_text() and extract_record() call one another.
std::optional<QString> extract(const QVariant& source, const Request& request, int depth);

// Text can be a JSON object, a packaged app's identifier, a path, a path with an index or a theme
// icon name, and is tested in that order.
std::optional<QString> extract_text(const QString& raw, const Request& request, int depth) {
    QString text = raw.trimmed();
    if (text.isEmpty()) return std::nullopt;
    if (text.startsWith(u'{')) {
        const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
        // Text that starts with a brace but is no JSON object is not refused; it goes on as a
        // possible file name.
        if (document.isObject()) return extract(document.object().toVariantMap(), request, depth + 1);
    }
    // Existing files win over the special forms, so a file whose real name contains "!" or ends in
    // ",3" is used as it stands.
    const bool exists = QFileInfo::exists(text);
    if (!exists && text.contains(u'!') && !text.contains(u'/')) return packaged_app_route(text, {}, request);
    // "path,index" names a picture inside a Windows module; only the file counts here.
    static const QRegularExpression indexed(u"^(.+),\\s*-?[0-9]+$"_s);
    if (!exists) {
        // The index goes first and the quotes after it: "\"/opt/a/app.dll\",0" becomes
        // "\"/opt/a/app.dll\"" and then "/opt/a/app.dll". Checking for quotes first would miss
        // them, as the text ends in a digit.
        if (const auto match = indexed.match(text); match.hasMatch()) text = match.captured(1).trimmed();
        if (text.size() >= 2 && text.startsWith(u'"') && text.endsWith(u'"'))
            text = text.mid(1, text.size() - 2);
    }
    const QFileInfo info(text);
    // Asked again, because the text may have lost its index or quotes since the first check.
    if (!info.exists()) {
        // A theme icon name (a link entry's Icon key).
        if (!text.contains(u'/')) return theme_icon_route(text, request);
        return std::nullopt;
    }
    if (info.isFile() && text.endsWith(u".desktop"_s, Qt::CaseInsensitive)) {
        if (auto path = desktop_entry_route(text, request)) return path;
        return request.catalog ? std::nullopt : theme_icon_route(u"application-x-executable"_s, request);
    }
    // A picture that cannot be decoded or is blank still gets the icon of its file type below.
    if (info.isFile() && is_picture_file(text)) {
        if (auto path = picture_file_route(text, request)) return path;
    }
    return file_type_route(info, request);
}

// A packaged app's identifier is tried first; when it yields nothing, the other fields of the
// record still count.
std::optional<QString> extract_record(const QVariantMap& record, const Request& request, int depth) {
    const QString aumid = record.value(u"app_user_model_id"_s).toString().trimmed();
    if (!aumid.isEmpty()) {
        const QString name = record.value(u"display_name"_s).toString() + u' ' +
                             record.value(u"package_family_name"_s).toString();
        if (auto path = packaged_app_route(aumid, name, request)) return path;
    }
    const QString kind = record.value(u"target_kind"_s).toString();
    if (kind == model::TARGET_KIND_LAUNCHER_URI) {
        const QString icon_file = record.value(u"icon_file"_s).toString().trimmed();
        const QVariant launcher =
            icon_file.isEmpty() ? record.value(u"source_shortcut"_s) : QVariant(icon_file);
        // A launcher link ends here: its path fields are not consulted, even when this source
        // gives no picture.
        return extract(launcher, request, depth + 1);
    }
    QVariantList candidates;
    // The shortcut is tried before the program file. A value equal to one already listed is
    // skipped, which saves a second failing attempt.
    for (const QString& key : {u"shortcut_path"_s, u"path"_s}) {
        const QString value = record.value(key).toString().trimmed();
        const bool repeated = std::any_of(candidates.begin(), candidates.end(), [&](const QVariant& seen) {
            return seen.toString().compare(value, Qt::CaseInsensitive) == 0;
        });
        if (!value.isEmpty() && !repeated) candidates.append(value);
    }
    return extract(candidates, request, depth + 1);
}

std::optional<QString> extract(const QVariant& source, const Request& request, int depth) {
    // The limit leaves room for JSON text inside a list: list 0, text 1, record 2, its candidates
    // 3, one candidate 4. A further level of nesting is refused.
    if (depth > MAX_SOURCE_DEPTH || !source.isValid()) return std::nullopt;
    switch (source.typeId()) {
        case QMetaType::QVariantList:
        case QMetaType::QStringList:
            for (const QVariant& candidate : source.toList()) {
                if (auto path = extract(candidate, request, depth + 1)) return path;
            }
            return std::nullopt;
        case QMetaType::QVariantMap:
            return extract_record(source.toMap(), request, depth);
        case QMetaType::QJsonObject:
            return extract_record(source.toJsonObject().toVariantMap(), request, depth);
        default:
            return source.canConvert<QString>() ? extract_text(source.toString(), request, depth)
                                                : std::nullopt;
    }
}

// The barrier behind the noexcept functions: an exception that got past it would end the process.
// Errors are logged and reported as "no icon".
std::optional<QString> run(const QVariant& source, const Request& request) noexcept {
    try {
        return extract(source, request, 0);
    } catch (const std::exception& error) {
        shell::print_line(u"Erro ao extrair ícone: "_s + QString::fromUtf8(error.what()));
    } catch (...) {
        shell::print_line(u"Erro ao extrair ícone: erro desconhecido"_s);
    }
    return std::nullopt;
}

// The largest difference among red, green and blue; alpha is ignored. For (250,250,250) and
// (255,240,250) it is 10.
int distance(QRgb a, QRgb b) {
    return std::max(
        {std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

}  // namespace

QString generated_button_icon_output_path(const QString& button_id, const QString& icon_role) {
    // Any role other than "program_icon" is stored as "icon", so a button has at most two
    // generated files; button 7 gets button_7_icon.png or button_7_program_icon.png.
    const QString role = icon_role.trimmed() == u"program_icon"_s ? u"program_icon"_s : u"icon"_s;
    return shell::generated_assets_folder() + u"/button_"_s + button_id + u'_' + role + u".png"_s;
}

std::optional<QString> extract_program_icon(const QVariant& icon_source, const QString& button_id,
                                            const QString& icon_role) noexcept {
    return run(icon_source, {button_id, icon_role, false});
}

std::optional<QString> extract_program_icon(const QVariant& icon_source, qint64 button_id,
                                            const QString& icon_role) noexcept {
    return extract_program_icon(icon_source, QString::number(button_id), icon_role);
}

std::optional<QString> extract_program_icon_for_catalog(const QVariant& icon_source,
                                                        const QString& button_id) noexcept {
    return run(icon_source, {button_id, u"icon"_s, true});
}

std::optional<QString> extract_program_icon_for_target(const model::ProgramTarget& target,
                                                       qint64 button_id) noexcept {
    try {
        // The target is passed as a record, so extract_record() picks the field to use. The
        // conversion happens outside the guard in run(), hence the try block of its own.
        return extract_program_icon(model::program_target_to_object(target).toVariantMap(), button_id,
                                    u"program_icon"_s);
    } catch (...) {
        return std::nullopt;
    }
}

// Flood-fills from the borders through pixels close to the corner colour and makes them
// transparent. Whenever a check says the picture does not look like a drawing on a light square,
// the input comes back unchanged.
QImage remove_light_edge_background(const QImage& input) {
    try {
        if (input.isNull() || input.width() < 16 || input.height() < 16) return input;
        // The row casts to QRgb need this 32-bit layout. It is not premultiplied, so clearing
        // alpha later leaves the colour bytes valid.
        const QImage image = input.convertToFormat(QImage::Format_ARGB32);
        const int width = image.width();
        const int height = image.height();
        for (int y = 0; y < height; ++y) {
            const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < width; ++x) {
                // A single pixel that is not opaque means the picture already has its own
                // transparency, so it is left alone.
                if (qAlpha(line[x]) != 255) return input;
            }
        }
        const std::array<QRgb, 4> corners{image.pixel(0, 0), image.pixel(width - 1, 0),
                                          image.pixel(0, height - 1), image.pixel(width - 1, height - 1)};
        std::optional<QRgb> background;
        for (const QRgb corner : corners) {
            QList<QRgb> similar;
            for (const QRgb other : corners) {
                if (distance(corner, other) <= 24) similar.append(other);
            }
            // A corner always matches itself, so this asks for two others within 24. One corner
            // may therefore be covered by the drawing.
            if (similar.size() < 3) continue;
            const auto average = [&](int (*channel)(QRgb)) {
                double sum = 0;
                for (const QRgb colour : similar) sum += channel(colour);
                return static_cast<int>(std::nearbyint(sum / similar.size()));  // halves to even
            };
            const int red = average(qRed), green = average(qGreen), blue = average(qBlue);
            // The first matching group of corners decides. If its average is below 232 in one
            // channel, the square is not light enough and no other group is tried.
            if (red < 232 || green < 232 || blue < 232) return input;
            background = qRgb(red, green, blue);
            break;
        }
        if (!background) return input;

        std::vector<char> mask(static_cast<size_t>(width) * height, 0);
        std::queue<std::pair<int, int>> pending;
        const auto visit = [&](int x, int y) {
            char& seen = mask[static_cast<size_t>(y) * width + x];
            if (seen || distance(image.pixel(x, y), *background) > 42) return;
            // Marked when queued, not when taken out, so a pixel enters the queue once and
            // "removed" counts it once.
            seen = 1;
            pending.push({x, y});
        };
        // Starting only at the four edges spares light areas enclosed by the drawing, such as the
        // inside of a ring, because the fill cannot reach them.
        for (int x = 0; x < width; ++x) {
            visit(x, 0);
            visit(x, height - 1);
        }
        for (int y = 0; y < height; ++y) {
            visit(0, y);
            visit(width - 1, y);
        }
        qint64 removed = 0;
        while (!pending.empty()) {
            const auto [x, y] = pending.front();
            pending.pop();
            ++removed;
            if (x > 0) visit(x - 1, y);
            if (x + 1 < width) visit(x + 1, y);
            if (y > 0) visit(x, y - 1);
            if (y + 1 < height) visit(x, y + 1);
        }
        if (removed == 0) return input;
        QImage cleaned = image;
        // These start inverted so that the first kept pixel sets all four; "right" still at -1
        // afterwards means nothing would be left of the picture.
        int left = width, top = height, right = -1, bottom = -1;
        for (int y = 0; y < height; ++y) {
            QRgb* line = reinterpret_cast<QRgb*>(cleaned.scanLine(y));
            for (int x = 0; x < width; ++x) {
                if (mask[static_cast<size_t>(y) * width + x]) {
                    line[x] = line[x] & 0x00FFFFFFu;  // transparent, colour kept
                } else {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
        }
        if (right < 0) return input;
        const int box_width = right - left + 1;
        const int box_height = bottom - top + 1;
        const double area = static_cast<double>(width) * height;
        if (box_width < 8 || box_height < 8) return input;
        // Too little removed means there was hardly a background; the next check refuses a drawing
        // that nearly fills the picture. At 128 by 128 (16384 pixels) at least 1967 must go, and a
        // remaining box of 118 by 118 (13924) passes while 119 by 118 (14042) does not.
        if (removed / area < 0.12) return input;
        if (box_width * static_cast<double>(box_height) / area > 0.85) return input;
        return cleaned;
    } catch (...) {
        return input;
    }
}

}  // namespace nuvero::programs
