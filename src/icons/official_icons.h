#pragma once
// The official image of an action for a button: a drawn built-in template, or for web addresses a site
// icon or favicon, written as the button's automatic (or, for programs, program) picture.
//
// Drawings are deterministic, so each template is drawn and encoded once per process and a button's file
// is written only when it is missing or holds something else; the files are the same as a fresh render.

#include <QByteArray>
#include <QString>

#include <optional>

namespace nuvero::icons {

inline const QString ICON_ROLE_ICON = QStringLiteral("icon");
inline const QString ICON_ROLE_PROGRAM_ICON = QStringLiteral("program_icon");

// The template an action is drawn with: the model's mapping, plus the media values "play" and "pause".
std::optional<QString> icon_id_for_action(const QString& action_type, const QString& value);

// The PNG bytes of a template's drawing (the transparent canvas for an unknown id), drawn once per
// process. Needs a Qt GUI application object.
QByteArray official_icon_png(const std::optional<QString>& icon_id);

// Writes the template's drawing as "button_{id}_{role}.png" (a role other than "icon" or
// "program_icon" counts as "icon") and returns the path; nothing for a blank id, without a Qt GUI
// application object, or when the file cannot be written.
std::optional<QString> official_template_icon_path(const std::optional<QString>& icon_id, qint64 button_id,
                                                   const QString& icon_role = ICON_ROLE_ICON);

// The written file's path, or nothing when the action has no official image. Web addresses try the
// site-icon library, then (with use_favicon) the site's favicon, then the generic web drawing; programs
// get the program drawing as their program image.
std::optional<QString> official_icon_path_for_action(const QString& action_type, const QString& value,
                                                     qint64 button_id, bool use_favicon = true);

}  // namespace nuvero::icons
