/*
 * Gives a button its actions, name and picture, and empties it again. A single-action operation
 * builds its action first, then picks a name, then hands save_with_pictures a function that picks
 * the icon; that function runs only after the action and name pass their check. Action lists go
 * through store_action_list, which writes them in one transaction. Where pictures may be written,
 * a GeneratedImagesGuard is opened beforehand, restored on an exception, and told after the save
 * which icon to keep.
 */
#include "store/button_configuration.h"

#include "icons/generated_assets.h"
#include "model/action_builders.h"
#include "model/action_types.h"
#include "model/icon_templates.h"
#include "model/validation_error.h"
#include "store/action_lists.h"
#include "store/button_names.h"
#include "store/button_rows.h"
#include "store/buttons.h"
#include "store/connection.h"
#include "store/generated_images_guard.h"
#include "store/single_action_save.h"
#include "store/transaction.h"

#include <functional>

namespace nuvero::store {

using namespace Qt::StringLiterals;

namespace {

bool is_blank(const std::optional<QString>& text) {
    return !text.has_value() || text->trimmed().isEmpty();
}

// Tells whether the caller really supplied a source. Blank text and empty lists count as none,
// while a value of another type counts as one. A list is judged by its length alone, so a
// QStringList holding one blank entry still counts.
bool has_icon_source(const QVariant& icon_source) {
    if (!icon_source.isValid() || icon_source.isNull()) return false;
    if (icon_source.metaType().id() == QMetaType::QString) return !icon_source.toString().trimmed().isEmpty();
    if (icon_source.metaType().id() == QMetaType::QStringList) return !icon_source.toStringList().isEmpty();
    if (icon_source.metaType().id() == QMetaType::QVariantList) return !icon_source.toList().isEmpty();
    return true;
}

QString action_value(const model::Action& action) {
    return action.value.value_or(QString());
}

// The name the template of the action gives, used when nothing better is known.
QString default_name(const model::Action& action) {
    return model::default_name_for_action(action.type, action_value(action)).value_or(QString());
}

// An image file the picture units wrote, else the template's text marker (nothing when the action has no
// template).
std::optional<QString> official_image_or_marker(const model::ButtonImages& images,
                                                const model::Action& action, qint64 button_id,
                                                bool use_favicon) {
    // A blank answer is treated like a missing one, so both lead to the marker. The callers in
    // this file pass false for use_favicon.
    const std::optional<QString> official = images.official_image_for_action(action, button_id, use_favicon);
    if (!is_blank(official)) return official;
    return model::default_icon_for_action(action.type, action_value(action));
}

// Writes the new pictures, saves the single action, then removes the pictures the button no longer uses.
// When anything fails the button's pictures are put back and the store is unchanged.
void save_with_pictures(qint64 button_id, const model::Action& action, const QString& name,
                        const std::function<std::optional<QString>()>& choose_icon) {
    // Runs before the guard exists and before a picture is written, so a refused action or name
    // needs no undoing.
    check_single_action(action, name);
    // Must come before choose_icon, which may write over the pictures the button has now;
    // restore() depends on the guard having been opened first.
    GeneratedImagesGuard guard(button_id);
    // Declared outside the try block because remove_unused needs the chosen icon after the save.
    std::optional<QString> icon;
    try {
        icon = choose_icon();
        save_single_action(button_id, action, name, icon);
    } catch (...) {
        // Covers a failure while making the picture as well as one while saving; the caller still
        // receives the original exception.
        guard.restore();
        throw;
    }
    // Kept outside the try block: the store already points at the new icon by now, so an error in
    // the clean-up must not bring the old pictures back.
    guard.remove_unused(icon);
}

// Shared end of both program overloads. The target is read back from the built action's value
// instead of being passed in, so a typed target and a JSON one follow the same path.
void configure_program(const ButtonPictures& pictures, qint64 button_id, const model::Action& action,
                       const QString& name, const QVariant& icon_source) {
    const std::optional<model::ProgramTarget> target = model::try_parse_program_target(action_value(action));
    QString chosen_name = name;
    // Names are tried from the most specific to the most general: the caller's, the target's
    // display name, then the template's. Each step runs only while the name is still blank.
    if (chosen_name.trimmed().isEmpty()) chosen_name = model::program_target_display_name(target);
    if (chosen_name.trimmed().isEmpty()) chosen_name = default_name(action);

    // Capturing by reference works because save_with_pictures calls the function before it returns
    // and does not keep it.
    save_with_pictures(button_id, action, chosen_name, [&]() -> std::optional<QString> {
        std::optional<QString> extracted;
        // A supplied source replaces the target as the place to extract from. If it yields
        // nothing, the target is not tried; the official image comes next.
        if (has_icon_source(icon_source)) {
            extracted = pictures.extract_icon_from_source(icon_source, button_id, ICON_ROLE_PROGRAM);
        } else if (target.has_value()) {
            extracted = pictures.extract_program_image(*target, button_id);
        }
        if (!is_blank(extracted)) return extracted;
        return official_image_or_marker(pictures, action, button_id, false);
    });
}

// Folders and files: a picture extracted from the icon source or the path itself comes first.
void configure_path(const ButtonPictures& pictures, qint64 button_id, const model::Action& action,
                    const QString& name, const QVariant& icon_source) {
    save_with_pictures(button_id, action, name, [&]() -> std::optional<QString> {
        // The path stands in only when no source was supplied. A supplied source that yields
        // nothing leads to the official image, not to a second try with the path.
        const QVariant source = has_icon_source(icon_source) ? icon_source : QVariant(action_value(action));
        const std::optional<QString> extracted =
            pictures.extract_icon_from_source(source, button_id, ICON_ROLE_AUTOMATIC);
        if (!is_blank(extracted)) return extracted;
        return official_image_or_marker(pictures, action, button_id, false);
    });
}

// Replaces a button's whole action list. The callers validate the list beforehand; the name and
// the button's existence are checked here. The icon is stored as given, without looking at picture
// files.
void store_action_list(qint64 button_id, const QString& name, const std::optional<QString>& icon,
                       const QList<model::Action>& actions) {
    const QString trimmed_name = name.trimmed();
    // Refused before a connection is opened, so a blank name costs no store access.
    if (trimmed_name.isEmpty()) throw model::ValidationError(u"Nome do botao nao pode ser vazio"_s);
    Connection connection = connect();
    Transaction transaction(connection, Transaction::Kind::Write);
    // Looked up inside the write transaction, so the check and the write belong to the same unit
    // of work. Throwing here skips the commit.
    if (!read_button(connection, button_id).has_value())
        throw model::ValidationError(u"Botao nao encontrado"_s);
    write_button_actions(connection, button_id, trimmed_name, icon, actions);
    transaction.commit();
}

// Follows the same order as save_with_pictures, which cannot be used here because it saves one
// action and a macro saves a list. It expects a list that has already been validated.
void configure_macro(const model::ButtonImages& images, qint64 button_id, const QList<model::Action>& actions,
                     const QString& custom_name) {
    // Supplies both fallbacks, the name and the icon marker. If it is absent and no custom name
    // was given, the name stays empty and store_action_list refuses it.
    const std::optional<model::NuveroIconTemplate> keyboard =
        model::get_nuvero_icon_template(model::icon_ids::ICON_KEYBOARD);
    QString name = custom_name.trimmed();
    if (name.isEmpty() && keyboard.has_value()) name = keyboard->default_name;

    // The keyboard drawing whatever the steps are; a shortcut step of the list stands for the macro.
    model::Action keyboard_action{model::ACTION_TYPE_KEYBOARD_SHORTCUT, QString(), 0, 0};
    // The first shortcut wins: with the steps text, shortcut A, shortcut B, the picture is asked
    // for with A. Without a shortcut step the empty one above is used.
    for (const model::Action& action : actions) {
        if (action.type == model::ACTION_TYPE_KEYBOARD_SHORTCUT) {
            keyboard_action = action;
            break;
        }
    }

    GeneratedImagesGuard guard(button_id);
    std::optional<QString> icon;
    try {
        icon = images.official_image_for_action(keyboard_action, button_id, false);
        if (is_blank(icon) && keyboard.has_value()) icon = keyboard->icon;
        // Inside the try block, so a blank name or an unknown button also puts the pictures back.
        store_action_list(button_id, name, icon, actions);
    } catch (...) {
        guard.restore();
        throw;
    }
    guard.remove_unused(icon);
}

}  // namespace

// Stores the caller's icon and opens no guard, since this path neither writes nor removes picture
// files. The list is validated before store_action_list runs, so a bad list is reported ahead of a
// blank name.
void configure_button_actions(qint64 button_id, const QString& name, const std::optional<QString>& icon,
                              const QVariantList& actions) {
    store_action_list(button_id, name, icon, validate_action_list(actions));
}

void configure_button_actions(qint64 button_id, const QString& name, const std::optional<QString>& icon,
                              const QList<model::Action>& actions) {
    store_action_list(button_id, name, icon, validate_action_list(actions));
}

void configure_button_open_program_target(const ButtonPictures& pictures, qint64 button_id,
                                          const model::ProgramTarget& target, const QString& name,
                                          const QVariant& icon_source) {
    // An exception from the builder leaves before a picture or the store is touched; the other
    // configure operations build their action first for the same reason.
    const model::Action action = model::build_open_program_action(target, pictures);
    configure_program(pictures, button_id, action, name, icon_source);
}

void configure_button_open_program_target(const ButtonPictures& pictures, qint64 button_id,
                                          const QJsonObject& target, const QString& name,
                                          const QVariant& icon_source) {
    const model::Action action = model::build_open_program_action(target, pictures);
    configure_program(pictures, button_id, action, name, icon_source);
}

void configure_button_open_folder(const ButtonPictures& pictures, qint64 button_id,
                                  const QString& folder_path, const QString& custom_name,
                                  const QVariant& icon_source) {
    const model::Action action = model::build_open_folder_action(folder_path);
    // The fallback name comes from the path held by the built action, not from the argument, so it
    // matches what is saved.
    const QString name =
        custom_name.trimmed().isEmpty() ? folder_button_name(action_value(action)) : custom_name;
    configure_path(pictures, button_id, action, name, icon_source);
}

void configure_button_open_file(const ButtonPictures& pictures, qint64 button_id, const QString& file_path,
                                const QString& custom_name, const QVariant& icon_source) {
    const model::Action action = model::build_open_file_action(file_path);
    const QString name =
        custom_name.trimmed().isEmpty() ? file_button_name(action_value(action)) : custom_name;
    configure_path(pictures, button_id, action, name, icon_source);
}

void configure_button_open_url(const model::ButtonImages& images, qint64 button_id, const QString& url,
                               const QString& custom_name) {
    const model::Action action = model::build_open_url_action(url);
    // A blank custom name gives way to a name taken from the address, and a blank one of those to
    // the template's name.
    QString name = custom_name;
    if (name.trimmed().isEmpty()) name = model::default_url_button_name(action_value(action));
    if (name.trimmed().isEmpty()) name = default_name(action);

    // Read before the save, which replaces the icon. For an unknown button there is no current
    // icon, and the save itself is left to fail.
    const std::optional<model::Button> current = get_button(button_id);
    const std::optional<QString> current_icon = current.has_value() ? current->icon : std::nullopt;
    // The test takes the button's identifier as well, so the question is whether the picture is
    // this button's own.
    const bool keeps_custom_icon =
        current_icon.has_value() && icons::is_generated_custom_button_icon(*current_icon, button_id);

    // Returning the current icon does two jobs: it is saved again unchanged, and remove_unused is
    // told to keep its file.
    save_with_pictures(button_id, action, name, [&]() -> std::optional<QString> {
        // The user's own picture stays; a favicon may replace the drawn image later.
        if (keeps_custom_icon) return current_icon;
        return official_image_or_marker(images, action, button_id, false);
    });
}

void configure_button_insert_text(const model::ButtonImages& images, qint64 button_id, const QString& text) {
    const model::Action action = model::build_insert_text_action(text);
    // The name is a summary of the text, or a fixed default when the text is blank or too long,
    // while the action holds the text itself.
    save_with_pictures(button_id, action, summarize_insert_text_name(action_value(action)),
                       [&] { return official_image_or_marker(images, action, button_id, false); });
}

void configure_button_system_action(const model::ButtonImages& images, qint64 button_id,
                                    const QString& system_action) {
    const model::Action action = model::build_system_action(system_action);
    save_with_pictures(button_id, action, default_name(action),
                       [&] { return official_image_or_marker(images, action, button_id, false); });
}

// Here the action's own name comes first and the caller's name is only the fallback, the reverse
// of the folder, file and address operations.
void configure_button_media_control(const model::ButtonImages& images, qint64 button_id, const QString& name,
                                    const std::optional<QString>& icon, const QString& media_action) {
    const model::Action action = model::build_media_control_action(media_action);
    QString chosen_name = default_name(action);
    if (chosen_name.trimmed().isEmpty()) chosen_name = name;
    save_with_pictures(button_id, action, chosen_name, [&]() -> std::optional<QString> {
        const std::optional<QString> picture = official_image_or_marker(images, action, button_id, false);
        // The caller's icon is the last resort, used when there is neither an official image nor a
        // marker.
        return is_blank(picture) ? icon : picture;
    });
}

void configure_button_set_audio_output(const model::ButtonImages& images, qint64 button_id,
                                       const QString& device_id, const QString& display_name) {
    const model::Action action = model::build_set_audio_output_action(device_id, display_name);
    // Only the display name shapes the button's name; the device identifier goes into the action.
    save_with_pictures(button_id, action, audio_output_button_name(display_name),
                       [&] { return official_image_or_marker(images, action, button_id, false); });
}

void configure_button_obs_control(const model::ButtonImages& images, qint64 button_id,
                                  const QString& obs_action, const QString& button_name,
                                  const QVariantMap& fields) {
    const model::Action action = model::build_obs_control_action(obs_action, fields);
    // A name that is not blank is passed on as given, without trimming it here.
    const QString name = button_name.trimmed().isEmpty() ? default_name(action) : button_name;
    save_with_pictures(button_id, action, name,
                       [&] { return official_image_or_marker(images, action, button_id, false); });
}

// The list is validated while the arguments are prepared, so a bad step throws before
// configure_macro opens its guard.
void configure_button_keyboard_macro(const model::ButtonImages& images, qint64 button_id,
                                     const QVariantList& actions, const QString& custom_name) {
    configure_macro(images, button_id, validate_action_list(actions), custom_name);
}

void configure_button_keyboard_macro(const model::ButtonImages& images, qint64 button_id,
                                     const QList<model::Action>& actions, const QString& custom_name) {
    configure_macro(images, button_id, validate_action_list(actions), custom_name);
}

void clear_button(qint64 button_id) {
    {
        // The inner block ends the transaction and the connection before the picture files are
        // deleted. If a statement throws, the deletion is not reached and the button keeps its
        // pictures.
        Connection connection = connect();
        Transaction transaction(connection, Transaction::Kind::Write);
        connection.prepare("DELETE FROM actions WHERE button_id = ?").bind_int(1, button_id).run();
        // The row is updated, not deleted, so the slot survives. With an unknown identifier both
        // statements match no rows.
        connection.prepare("UPDATE buttons SET name = NULL, icon = NULL WHERE id = ?")
            .bind_int(1, button_id)
            .run();
        transaction.commit();
    }
    // Only once the store no longer points at them.
    icons::clear_generated_button_icons(button_id);
}

}  // namespace nuvero::store
