#pragma once
// The only ways a button gets actions. Each configure operation builds and validates its action with the
// button model's builders (their validation errors reach the caller before anything changes), picks the
// button's name and picture, and replaces whatever the button had. New pictures are written first, the
// store is saved in one transaction, and only then are the pictures the new state no longer uses removed:
// a failed save leaves the store, and the user's pictures, as they were.
//
// Names given as arguments count as absent when blank. A configure operation on an identifier that has no
// button stores nothing (the action row fails on its foreign key) and leaves no new picture behind.

#include "model/button_images.h"
#include "model/program_target.h"
#include "model/records.h"
#include "store/button_pictures.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtGlobal>

#include <optional>

namespace nuvero::store {

// The general multi-action save: validates the list (see validate_action_list), refuses a blank name
// ("Nome do botao nao pode ser vazio") and an unknown button ("Botao nao encontrado"), then stores the
// trimmed name, `icon` as given and the actions at positions 1..n.
void configure_button_actions(qint64 button_id, const QString& name, const std::optional<QString>& icon,
                              const QVariantList& actions);
void configure_button_actions(qint64 button_id, const QString& name, const std::optional<QString>& icon,
                              const QList<model::Action>& actions);

// Name: `name`, else the target's display name. Picture: extracted from `icon_source` (or from the target
// itself) into the program image; else the official image; else the template marker.
void configure_button_open_program_target(const ButtonPictures& pictures, qint64 button_id,
                                          const model::ProgramTarget& target, const QString& name = {},
                                          const QVariant& icon_source = {});
void configure_button_open_program_target(const ButtonPictures& pictures, qint64 button_id,
                                          const QJsonObject& target, const QString& name = {},
                                          const QVariant& icon_source = {});

// Name: `custom_name`, else the folder's last component, else the path. Picture: extracted from
// `icon_source` or the folder; the official image; the template marker. The folder must exist.
void configure_button_open_folder(const ButtonPictures& pictures, qint64 button_id,
                                  const QString& folder_path, const QString& custom_name = {},
                                  const QVariant& icon_source = {});

// Name: `custom_name`, else the file name without extension, else the file name. Picture as for folders.
void configure_button_open_file(const ButtonPictures& pictures, qint64 button_id, const QString& file_path,
                                const QString& custom_name = {}, const QVariant& icon_source = {});

// Name: `custom_name`, else the address without its scheme, cut before the first "/". Picture: the
// button's own custom picture stays when it has one; otherwise the official image without a favicon;
// else the template marker.
void configure_button_open_url(const model::ButtonImages& images, qint64 button_id, const QString& url,
                               const QString& custom_name = {});

// Name: summarize_insert_text_name(text). Picture: the official image; the template marker.
void configure_button_insert_text(const model::ButtonImages& images, qint64 button_id, const QString& text);

// Name: the action's default name ("Bloquear PC", ...). Picture: the official image; the template marker.
void configure_button_system_action(const model::ButtonImages& images, qint64 button_id,
                                    const QString& system_action);

// Name: the action's default name ("Play/Pause", "Vol 35%"), else `name`. Picture: the official image;
// the template marker; `icon`.
void configure_button_media_control(const model::ButtonImages& images, qint64 button_id, const QString& name,
                                    const std::optional<QString>& icon, const QString& media_action);

// Name: "Saída: {display name}", or "Saída de áudio". Picture: the official image; the template marker.
void configure_button_set_audio_output(const model::ButtonImages& images, qint64 button_id,
                                       const QString& device_id, const QString& display_name = {});

// Name: `button_name`, else the OBS operation's default name. Picture: the official image; the marker.
void configure_button_obs_control(const model::ButtonImages& images, qint64 button_id,
                                  const QString& obs_action, const QString& button_name = {},
                                  const QVariantMap& fields = {});

// Name: trimmed `custom_name`, else "Atalho / Macro". Picture: the official keyboard image; the keyboard
// marker. The actions are saved as by configure_button_actions.
void configure_button_keyboard_macro(const model::ButtonImages& images, qint64 button_id,
                                     const QVariantList& actions, const QString& custom_name = {});
void configure_button_keyboard_macro(const model::ButtonImages& images, qint64 button_id,
                                     const QList<model::Action>& actions, const QString& custom_name = {});

// Empties the slot: name, icon and actions go (the lock flag and the slot stay), then its generated
// pictures are deleted once the store is saved.
void clear_button(qint64 button_id);

}  // namespace nuvero::store
