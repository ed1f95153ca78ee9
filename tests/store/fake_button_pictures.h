/*
 * Stands in for the store's picture interface so that a test can tell from a file's bytes which
 * request produced it. The three image-making calls share one path: log the request, consult the
 * switches, choose the program or automatic file name for the button, then hand the content to the
 * common writer. Tests flip the public switches between calls and read the log to check arguments,
 * order and count. The remaining queries give fixed answers or delegate directly, and leave no
 * trace in the log.
 */
#pragma once
// A picture maker for the configure tests: writes small marker files under the real generated-image
// names, records every request and can be told to produce nothing or to fail.

#include "icons/generated_assets.h"
#include "model/action_types.h"
#include "model/program_target.h"
#include "shell/paths.h"
#include "store/button_pictures.h"

#include <QFile>
#include <QStringList>

#include <stdexcept>

namespace nuvero::store::testing {

class FakeButtonPictures final : public ButtonPictures {
public:
    bool official_available = true;
    bool extraction_available = true;
    bool official_throws = false;
    // Mutable because the overrides that append to it are const. It grows until a test clears it
    // or replaces the whole object, so requests made during setup are counted too.
    mutable QStringList calls;

    std::optional<QString> official_image_for_action(const model::Action& action, qint64 button_id,
                                                     bool use_favicon) const override {
        calls.append(QStringLiteral("official %1 %2 favicon=%3")
                         .arg(action.type)
                         .arg(button_id)
                         .arg(use_favicon ? QStringLiteral("yes") : QStringLiteral("no")));
        // The request is already logged here, so a throwing call still shows up in the list, but
        // no file has been touched yet.
        if (official_throws) throw std::runtime_error("renderer failed");
        if (!official_available) return std::nullopt;
        const QString path = action.type == model::ACTION_TYPE_OPEN_PROGRAM
                                 ? icons::generated_program_icon_path_for_button(button_id)
                                 : icons::generated_automatic_icon_path_for_button(button_id);
        return write(path, "official " + action.type.toUtf8());
    }

    std::optional<QString> extract_program_image(const model::ProgramTarget& target,
                                                 qint64 button_id) const override {
        calls.append(QStringLiteral("program %1 %2").arg(target.path).arg(button_id));
        if (!extraction_available) return std::nullopt;
        return write(icons::generated_program_icon_path_for_button(button_id),
                     "program " + target.path.toUtf8());
    }

    std::optional<QString> extract_icon_from_source(const QVariant& icon_source, qint64 button_id,
                                                    const QString& icon_role) const override {
        calls.append(
            QStringLiteral("extract %1 %2 %3").arg(icon_source.toString()).arg(button_id).arg(icon_role));
        if (!extraction_available) return std::nullopt;
        const QString path = icon_role == ICON_ROLE_PROGRAM
                                 ? icons::generated_program_icon_path_for_button(button_id)
                                 : icons::generated_automatic_icon_path_for_button(button_id);
        return write(path, "extracted " + icon_source.toString().toUtf8());
    }

    bool is_automatic_button_image(const QString& icon_value, qint64 button_id) const override {
        return icons::is_generated_automatic_button_icon(icon_value, button_id);
    }
    bool is_packaged_app_installed(const QString&) const override { return false; }
    std::optional<model::ProgramTarget> packaged_app_for_path(const QString&) const override {
        return std::nullopt;
    }
    model::ProgramTarget program_target_for_path(const QString& path) const override {
        return model::build_win32_target(path);
    }

private:
    // Truncation makes shorter content fully replace a longer earlier picture. The local QFile
    // closes on return, which flushes the bytes before the caller can read them back. A path that
    // can't be opened yields nullopt, the same answer as a disabled switch.
    static std::optional<QString> write(const QString& path, const QByteArray& content) {
        shell::prepare_directories();
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return std::nullopt;
        file.write(content);
        return path;
    }
};

}  // namespace nuvero::store::testing
