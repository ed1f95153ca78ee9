// The shortcut / macro and media cards of the button configuration dialog. Both editors open without a
// nested event loop; the configuration dialog finishes when they are accepted.

#include "model/action_types.h"
#include "model/macro_steps.h"
#include "store/button_configuration.h"
#include "ui/config/button_config_dialog.h"
#include "ui/config/media_config_dialog.h"
#include "ui/config/shortcut_capture_dialog.h"
#include "ui/i18n/language.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace nuvero::ui {

namespace {

bool is_macro(const QList<model::Action>& valid_actions) {
    if (valid_actions.isEmpty()) return false;
    for (const model::Action& action : valid_actions) {
        if (action.type != model::ACTION_TYPE_KEYBOARD_SHORTCUT && action.type != model::ACTION_TYPE_WAIT)
            return false;
    }
    return true;
}

}  // namespace

void ButtonConfigDialog::record_shortcut() {
    auto* editor =
        new ShortcutCaptureDialog(is_macro(valid_actions_) ? valid_actions_ : QList<model::Action>{}, this);
    editor->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<ShortcutCaptureDialog> guard(editor);
    connect(editor, &QDialog::accepted, this, [this, guard] {
        if (!guard || guard->actions().isEmpty()) return;
        const QList<model::Action> actions = guard->actions();
        QString name = guard->display_name().value_or(QString());
        if (name.isEmpty()) name = model::default_macro_name(guard->steps(), get_language_preference());
        if (!store_change([&] {
                store::configure_button_keyboard_macro(*services_.pictures, button_id_, actions, name);
            }))
            return;
        finish_saved();
    });
    editor->open();
}

void ButtonConfigDialog::choose_media_control() {
    MediaConfigServices media_services;
    media_services.pictures = services_.pictures;
    auto* media = new MediaConfigDialog(button_data_, saved_notifier(), media_services, this);
    media->setAttribute(Qt::WA_DeleteOnClose);
    // The media dialog stores and tells on its own; this dialog only closes.
    connect(media, &QDialog::accepted, this, &QDialog::accept);
    media->open();
}

}  // namespace nuvero::ui
