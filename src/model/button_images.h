#pragma once
// What the button model needs from the units that make pictures and know installed programs. Those units
// sit above the model, so the model declares this interface and the Studio passes its implementation in
// (tests pass a fake). Implementations must be safe to call from any thread: normalisation runs on the GUI
// thread and on the phone-link thread.
//
// The model catches everything an implementation throws while it checks validity, availability or
// normalises a button; the builders let validation errors of program_target_for_path through.

#include "model/program_target.h"
#include "model/records.h"

#include <QString>

#include <optional>

namespace nuvero::model {

class ButtonImages {
public:
    virtual ~ButtonImages() = default;

    // The official image of the action for this button (a drawn template, a site icon, with use_favicon
    // also a downloaded favicon), written as the button's automatic image; the file's path, or nothing.
    virtual std::optional<QString> official_image_for_action(const Action& action, qint64 button_id,
                                                             bool use_favicon) const = 0;

    // Extracts the picture of the program a target starts into the button's program image; the file's
    // path, or nothing.
    virtual std::optional<QString> extract_program_image(const ProgramTarget& target,
                                                         qint64 button_id) const = 0;

    // The icon value is one of the button's own automatic image files (its automatic or program image),
    // existing on disk; only such images follow the action when it changes.
    virtual bool is_automatic_button_image(const QString& icon_value, qint64 button_id) const = 0;

    // A packaged app with this identifier is installed for the current user.
    virtual bool is_packaged_app_installed(const QString& app_user_model_id) const = 0;

    // The packaged app that a path inside a WindowsApps folder belongs to, or nothing.
    virtual std::optional<ProgramTarget> packaged_app_for_path(const QString& path) const = 0;

    // The program target for a path the user chose. Throws ValidationError with a fixed message when the
    // path cannot become a program ("Caminho de programa invalido", or "Nao foi possivel identificar este
    // aplicativo instalado do Windows." for a packaged program that is not found).
    virtual ProgramTarget program_target_for_path(const QString& path) const = 0;
};

}  // namespace nuvero::model
