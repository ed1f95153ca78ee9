#pragma once
// Program targets: what an open_program action starts. Three kinds: a classic program (executable path with
// arguments), a packaged app (application user model identifier) and a launcher link (a URI registered by a
// launcher). Stored as JSON text with sorted members; older values (a bare path, or {"path","args"}) are
// read.

#include "model/validation_error.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace nuvero::model {

inline constexpr QStringView TARGET_KIND_WIN32_PATH = u"win32_path";
inline constexpr QStringView TARGET_KIND_PACKAGED_APP = u"packaged_app";
inline constexpr QStringView TARGET_KIND_LAUNCHER_URI = u"launcher_uri";

// One record for the three kinds; only the members of `target_kind` are meaningful, the others stay empty.
struct ProgramTarget {
    QString target_kind;

    // win32_path
    QString path;
    QStringList args;
    QString working_dir;
    QString shortcut_path;  // the shortcut file the target came from, may be empty

    // packaged_app
    QString app_user_model_id;
    QString package_family_name;
    QString icon_cache_key;

    // packaged_app and launcher_uri
    QString display_name;

    // launcher_uri
    QString uri;
    QString source_shortcut;
    QString icon_file;
    int icon_index = 0;

    friend bool operator==(const ProgramTarget&, const ProgramTarget&) = default;
};

// Builders: strings are trimmed; each throws ValidationError with its fixed message and never returns a
// half-built record. `args` takes any form normalize_args accepts.
ProgramTarget build_win32_target(const QString& path, const QJsonValue& args = {},
                                 const QString& working_dir = {}, const QString& shortcut_path = {});
ProgramTarget build_win32_target(const QString& path, const QStringList& args,
                                 const QString& working_dir = {}, const QString& shortcut_path = {});
ProgramTarget build_packaged_app_target(const QString& app_user_model_id,
                                        const QString& package_family_name = {},
                                        const QString& display_name = {}, const QString& icon_cache_key = {});
ProgramTarget build_launcher_uri_target(const QString& uri, const QString& display_name = {},
                                        const QString& source_shortcut = {}, const QString& icon_file = {},
                                        int icon_index = 0);

// Reads a stored value (text) or a record (JSON object). nullopt when there is no target (blank text, an
// object without a kind and without a path, a value of another type); throws ValidationError when a packaged
// app or launcher record is malformed.
std::optional<ProgramTarget> read_program_target(const QJsonValue& value);

// As read_program_target, but "no target" is also an error: throws ValidationError
// ("Caminho de programa invalido" when there is no target).
ProgramTarget parse_program_target(const QJsonValue& input);

// As read_program_target for stored text; nullopt for no target and for every rejection. Never throws.
std::optional<ProgramTarget> try_parse_program_target(const QString& value) noexcept;

// The stored JSON text: members sorted by name, separators ", " and ": ", non-ASCII written as itself.
// A record of an unknown kind is written as a classic program, which is how it would be read back.
QString program_target_to_json(const ProgramTarget& target);
// The same members as a JSON object.
QJsonObject program_target_to_object(const ProgramTarget& target);

// What identifies the target when launching: the identifier, the URI or the path.
QString program_target_launch_key(const ProgramTarget& target);

bool is_packaged_app_target(const std::optional<ProgramTarget>& target) noexcept;
bool is_win32_target(const std::optional<ProgramTarget>& target) noexcept;
bool is_launcher_uri_target(const std::optional<ProgramTarget>& target) noexcept;

// The name shown for a target ("" for none): its display name, else a file name without extension, else the
// identifier or URI.
QString program_target_display_name(const std::optional<ProgramTarget>& target);

}  // namespace nuvero::model
