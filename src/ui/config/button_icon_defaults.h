#pragma once
// The icon a button goes back to when its custom picture is removed ("Restaurar ícone").

#include "model/records.h"
#include "store/button_pictures.h"

#include <QString>

#include <optional>

namespace nuvero::ui {

// Programs, files and folders get their extracted picture when there is one; the other types a marker.
// Nothing for a type without a default (a macro that starts with a delay). Never throws.
std::optional<QString> default_button_icon(const model::Action& current_action, qint64 button_id,
                                           const store::ButtonPictures& pictures) noexcept;

}  // namespace nuvero::ui
