#pragma once
// Pictures of programs, written as a button's program image.

#include "model/program_target.h"

#include <QString>

#include <optional>

namespace nuvero::programs {

// Extracts the picture of the program a target starts into "button_{id}_program_icon.png"; the file's
// path, or nothing. Never raises.
std::optional<QString> extract_program_icon_for_target(const model::ProgramTarget& target,
                                                       qint64 button_id) noexcept;

}  // namespace nuvero::programs
