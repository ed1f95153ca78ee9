// Feeds arbitrary bytes to the program-target reader and the launcher and path checks. Rejections must be
// validation errors; a target that is read must be written in a form that reads back as the same target.

#include "model/launcher_uri.h"
#include "model/program_args.h"
#include "model/program_target.h"
#include "model/windows_paths.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <cstdint>
#include <cstdlib>

using namespace nuvero::model;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString text = QString::fromUtf8(bytes);

    const std::optional<ProgramTarget> target = try_parse_program_target(text);
    if (target) {
        if (try_parse_program_target(program_target_to_json(*target)) != target) std::abort();
        if (read_program_target(QJsonValue(program_target_to_object(*target))) != target) std::abort();
        program_target_display_name(target);
        program_target_launch_key(*target);
        normalized_win32_identity(target->path);
        package_family_from_windows_apps_path(target->path);
    }

    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    try {
        parse_program_target(document.isObject() ? QJsonValue(document.object()) : QJsonValue(text));
    } catch (const ValidationError&) {
    }

    const QStringList args = normalize_args(QJsonValue(text));
    if (normalize_args(args) != args) std::abort();
    if (is_valid_launcher_uri(text) && !is_valid_launcher_uri(normalize_uri_text(text))) std::abort();
    uri_scheme(text);
    is_windows_apps_path(text);
    windows_apps_package_dir(text);
    return 0;
}
