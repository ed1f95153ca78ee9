/*
 * Builds, reads, writes and names the three kinds of program target. Stored text or a JSON object
 * goes through read_program_target, which picks a kind and hands the members to that kind's
 * builder, where trimming, defaults and checks take place. Writing goes the other way through one
 * sorted member list, shared by the text and the object form. Reading keeps two outcomes apart: no
 * target is an empty optional, while a malformed record throws; parse_program_target turns both
 * into an exception and try_parse_program_target turns both into nullopt.
 */
#include "model/program_target.h"

#include "model/json_text.h"
#include "model/launcher_uri.h"
#include "model/program_args.h"
#include "model/validation_error.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace nuvero::model {

namespace {

// A string member as is, a number as its text; anything else (absent, null, list, object, boolean) is "".
QString member_text(const QJsonObject& object, const QString& name) {
    const QJsonValue value = object.value(name);
    if (value.isString() || value.isDouble()) return json_text::scalar_text(value).value_or(QString());
    return {};
}

// The flag is cleared when the object names no target; a record that has a kind but bad members
// leaves by the builder's exception instead.
ProgramTarget target_from_object(const QJsonObject& object, bool& has_target) {
    has_target = true;
    const QString kind = member_text(object, u"target_kind"_s).trimmed();
    if (kind == TARGET_KIND_PACKAGED_APP) {
        return build_packaged_app_target(
            member_text(object, u"app_user_model_id"_s), member_text(object, u"package_family_name"_s),
            member_text(object, u"display_name"_s), member_text(object, u"icon_cache_key"_s));
    }
    if (kind == TARGET_KIND_LAUNCHER_URI) {
        // The bounds are those of int, so the cast below loses nothing. An absent or unusable
        // index becomes 0.
        const auto icon_index = json_text::whole_number(
            object.value(u"icon_index"_s), std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        return build_launcher_uri_target(
            member_text(object, u"uri"_s), member_text(object, u"display_name"_s),
            member_text(object, u"source_shortcut"_s), member_text(object, u"icon_file"_s),
            static_cast<int>(icon_index.value_or(0)));
    }
    // No kind or an unknown one: a classic program, which also covers the older {"path", "args"} form.
    const QString path = member_text(object, u"path"_s).trimmed();
    // Tested before the builder runs, because the builder throws on an empty path while here it
    // means there is no target.
    if (path.isEmpty()) {
        has_target = false;
        return {};
    }
    // The arguments go on as raw JSON, since both a list and a single text are accepted and
    // normalize_args tells them apart.
    return build_win32_target(path, object.value(u"args"_s), member_text(object, u"working_dir"_s),
                              member_text(object, u"shortcut_path"_s));
}

// The members of a stored target, already sorted by name.
using Members = std::vector<std::pair<QString, QJsonValue>>;

// The order is written by hand and program_target_to_json prints it as it stands, so a new member
// must be put in its alphabetical place in order to keep the stored text sorted. A member left out
// here is lost on saving.
Members sorted_members(const ProgramTarget& target) {
    if (target.target_kind == TARGET_KIND_PACKAGED_APP) {
        return {{u"app_user_model_id"_s, target.app_user_model_id},
                {u"display_name"_s, target.display_name},
                {u"icon_cache_key"_s, target.icon_cache_key},
                {u"package_family_name"_s, target.package_family_name},
                {u"target_kind"_s, target.target_kind}};
    }
    if (target.target_kind == TARGET_KIND_LAUNCHER_URI) {
        return {{u"display_name"_s, target.display_name}, {u"icon_file"_s, target.icon_file},
                {u"icon_index"_s, target.icon_index},     {u"source_shortcut"_s, target.source_shortcut},
                {u"target_kind"_s, target.target_kind},   {u"uri"_s, target.uri}};
    }
    // The kind is written from the constant and not from the record, so a record with an empty or
    // unknown kind is stored as win32_path.
    return {{u"args"_s, QJsonArray::fromStringList(target.args)},
            {u"path"_s, target.path},
            {u"shortcut_path"_s, target.shortcut_path},
            {u"target_kind"_s, TARGET_KIND_WIN32_PATH.toString()},
            {u"working_dir"_s, target.working_dir}};
}

// Lists are written by recursion so their items get the same ", " separator: two arguments come
// out as ["-a", "-b"]. A value with no text form is written as null.
QString value_text(const QJsonValue& value) {
    if (value.isString()) return json_text::quoted(value.toString(), json_text::NonAscii::AsIs);
    if (value.isArray()) {
        QStringList items;
        for (const QJsonValue& item : value.toArray()) items.append(value_text(item));
        return u'[' + items.join(u", "_s) + u']';
    }
    return json_text::scalar_text(value).value_or(u"null"_s);
}

// "C:\Tools\App.exe" -> "App"; both separators are accepted because stored paths may come from Windows.
QString file_stem(const QString& path) {
    // Without a separator both searches give -1, so the name starts at 0 and the whole text is
    // used.
    const qsizetype separator = std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'));
    const QString name = path.mid(separator + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    // The dot counts only between other characters: ".profile" and "App." stay whole, and
    // "App.v2.exe" loses just its last part and becomes "App.v2".
    return dot > 0 && dot < name.size() - 1 ? name.left(dot) : name;
}

}  // namespace

ProgramTarget build_win32_target(const QString& path, const QJsonValue& args, const QString& working_dir,
                                 const QString& shortcut_path) {
    ProgramTarget target;
    target.target_kind = TARGET_KIND_WIN32_PATH.toString();
    target.path = path.trimmed();
    // Tested after trimming, so a path of spaces is refused. Whether the file exists is not looked
    // at.
    if (target.path.isEmpty()) throw ValidationError(u"Caminho de programa invalido"_s);
    target.args = normalize_args(args);
    target.working_dir = working_dir.trimmed();
    target.shortcut_path = shortcut_path.trimmed();
    return target;
}

ProgramTarget build_win32_target(const QString& path, const QStringList& args, const QString& working_dir,
                                 const QString& shortcut_path) {
    // Calls the JSON overload so that the path check and trimming are in one place. The explicit
    // QJsonValue selects that overload; its empty arguments are replaced on the next line.
    ProgramTarget target = build_win32_target(path, QJsonValue(), working_dir, shortcut_path);
    target.args = normalize_args(args);
    return target;
}

ProgramTarget build_packaged_app_target(const QString& app_user_model_id, const QString& package_family_name,
                                        const QString& display_name, const QString& icon_cache_key) {
    ProgramTarget target;
    target.target_kind = TARGET_KIND_PACKAGED_APP.toString();
    target.app_user_model_id = app_user_model_id.trimmed();
    // An identifier has the form family!application. This is the one check made on it, and the
    // family default below depends on it to find the mark.
    if (!target.app_user_model_id.contains(u'!')) throw ValidationError(u"Aplicativo instalado invalido"_s);
    target.package_family_name = package_family_name.trimmed();
    // The part before the first mark serves as the family: "Vendor.App_abc!Main" gives
    // "Vendor.App_abc". A family that was passed in is kept without comparing it to the
    // identifier.
    if (target.package_family_name.isEmpty())
        target.package_family_name = target.app_user_model_id.left(target.app_user_model_id.indexOf(u'!'));
    target.display_name = display_name.trimmed();
    target.icon_cache_key = icon_cache_key.trimmed();
    // Falls back to the full identifier, so the key is not empty in any target built here.
    if (target.icon_cache_key.isEmpty()) target.icon_cache_key = target.app_user_model_id;
    return target;
}

ProgramTarget build_launcher_uri_target(const QString& uri, const QString& display_name,
                                        const QString& source_shortcut, const QString& icon_file,
                                        int icon_index) {
    ProgramTarget target;
    target.target_kind = TARGET_KIND_LAUNCHER_URI.toString();
    // Normalised before the check, so the text that is validated is exactly the text that is
    // stored and later used as the launch key.
    target.uri = normalize_uri_text(uri);
    if (!is_valid_launcher_uri(target.uri)) throw ValidationError(u"Atalho de launcher invalido"_s);
    target.display_name = display_name.trimmed();
    target.source_shortcut = source_shortcut.trimmed();
    target.icon_file = icon_file.trimmed();
    // Taken as given; negative values are kept.
    target.icon_index = icon_index;
    return target;
}

// Text is tried as a JSON object first and as a bare path after that. A JSON string holding
// {"path": "app.exe"} and one holding app.exe therefore give the same classic target.
std::optional<ProgramTarget> read_program_target(const QJsonValue& value) {
    bool has_target = false;
    if (value.isObject()) {
        ProgramTarget target = target_from_object(value.toObject(), has_target);
        return has_target ? std::optional(std::move(target)) : std::nullopt;
    }
    // Numbers, booleans, lists and null count as no target, not as an error.
    if (!value.isString()) return std::nullopt;

    const QString text = value.toString().trimmed();
    if (text.isEmpty()) return std::nullopt;
    // The brace test spares plain paths a JSON parse. Text that starts with a brace but does not
    // parse as an object falls through and is taken as a path, since a file name may begin with
    // one.
    if (text.startsWith(u'{')) {
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
        if (error.error == QJsonParseError::NoError && document.isObject()) {
            ProgramTarget target = target_from_object(document.object(), has_target);
            // An object that parsed but names no target ends here; it must not fall through, or
            // its JSON text would be taken for a path.
            return has_target ? std::optional(std::move(target)) : std::nullopt;
        }
    }
    // Not a JSON object: an older value that held the executable path alone.
    return build_win32_target(text);
}

ProgramTarget parse_program_target(const QJsonValue& input) {
    std::optional<ProgramTarget> target = read_program_target(input);
    if (!target) throw ValidationError(u"Caminho de programa invalido"_s);
    // The move empties the local optional's record into the result; returning *target alone would
    // copy each string.
    return std::move(*target);
}

std::optional<ProgramTarget> try_parse_program_target(const QString& value) noexcept {
    try {
        // The text is wrapped as a JSON string, so it takes the text route of read_program_target.
        return read_program_target(QJsonValue(value));
    } catch (...) {
        // Catches everything because the function is noexcept. The caller cannot tell a malformed
        // record from blank text; use read_program_target where that matters.
        return std::nullopt;
    }
}

// Joined by hand to get the stored spacing, which QJsonDocument does not produce. A classic target
// with the path app.exe and nothing else becomes {"args": [], "path": "app.exe", "shortcut_path":
// "", "target_kind": "win32_path", "working_dir": ""}: empty members are written too.
QString program_target_to_json(const ProgramTarget& target) {
    QStringList members;
    for (const auto& [name, value] : sorted_members(target))
        members.append(json_text::quoted(name, json_text::NonAscii::AsIs) + u": "_s + value_text(value));
    return u'{' + members.join(u", "_s) + u'}';
}

// QJsonObject orders its keys itself, so the sorted list serves here just to keep both forms to
// the same members.
QJsonObject program_target_to_object(const ProgramTarget& target) {
    QJsonObject object;
    for (const auto& [name, value] : sorted_members(target)) object.insert(name, value);
    return object;
}

// Arguments and working folder are not part of the key, so two classic targets with one path and
// different arguments share it. A record of unknown kind gives its path.
QString program_target_launch_key(const ProgramTarget& target) {
    if (target.target_kind == TARGET_KIND_PACKAGED_APP) return target.app_user_model_id;
    if (target.target_kind == TARGET_KIND_LAUNCHER_URI) return target.uri;
    return target.path;
}

bool is_packaged_app_target(const std::optional<ProgramTarget>& target) noexcept {
    return target && target->target_kind == TARGET_KIND_PACKAGED_APP;
}

// Stricter than the writer: a record with an empty or unknown kind is stored as a classic program
// but is not one here.
bool is_win32_target(const std::optional<ProgramTarget>& target) noexcept {
    return target && target->target_kind == TARGET_KIND_WIN32_PATH;
}

bool is_launcher_uri_target(const std::optional<ProgramTarget>& target) noexcept {
    return target && target->target_kind == TARGET_KIND_LAUNCHER_URI;
}

// The name is worked out on each call and not stored. A classic target with the shortcut
// Editor.lnk and the path C:\bin\ed.exe is shown as "Editor", and without the shortcut as "ed".
QString program_target_display_name(const std::optional<ProgramTarget>& target) {
    if (!target) return {};
    if (is_packaged_app_target(target))
        return target->display_name.isEmpty() ? target->app_user_model_id : target->display_name;
    if (is_launcher_uri_target(target)) {
        if (!target->display_name.isEmpty()) return target->display_name;
        // The shortcut's file name comes before the URI because it is the more readable of the
        // two.
        if (!target->source_shortcut.isEmpty()) return file_stem(target->source_shortcut);
        return target->uri;
    }
    // Also the route for records of unknown kind; if both the shortcut and the path are empty, the
    // name is empty.
    return file_stem(target->shortcut_path.isEmpty() ? target->path : target->shortcut_path);
}

}  // namespace nuvero::model
