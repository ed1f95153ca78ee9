#pragma once
// Whether an action's target is still there, and the state of a button as it is drawn, edited and sent
// to the phone: unconfigured slots look empty, configured ones get the image that fits their actions.
// Nothing here raises.

#include "model/button_images.h"
#include "model/records.h"

#include <QList>
#include <QString>

#include <optional>

namespace nuvero::model {

// An invalid action is unavailable. A packaged app must be installed, a launcher link always is, a
// program must exist (a WindowsApps program: its packaged app must be found), a folder or file must
// exist. Every other type is always available.
bool is_action_target_available(const Action& action, const ButtonImages& images) noexcept;

// The stored icon is one of the button's automatic images and the first stored action (valid or not)
// draws its image from the action, so the image may be made again.
bool is_icon_due_for_refresh(const Button& button, const QList<Action>& actions,
                             const ButtonImages& images) noexcept;

// The icon a configured button shows, in this order: its kept image; the extracted picture of its first
// program; its stored icon when the first valid action's target is gone; the official image of the first
// valid action that has one; the stored icon.
std::optional<QString> normalized_icon_value(const Button& button, const QList<Action>& actions,
                                             const ButtonImages& images) noexcept;

// A copy with is_configured set; an unconfigured button loses its name and icon, a configured one gets
// normalized_icon_value.
Button normalize_button_state(const Button& button, const QList<Action>& actions,
                              const ButtonImages& images) noexcept;

}  // namespace nuvero::model
