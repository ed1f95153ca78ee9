#include "programs/program_icons.h"

namespace nuvero::programs {

std::optional<QString> extract_program_icon_for_target(const model::ProgramTarget& target,
                                                       qint64 button_id) noexcept {
    // No extraction route exists yet; callers fall back to the official drawing or the text marker.
    Q_UNUSED(target);
    Q_UNUSED(button_id);
    return std::nullopt;
}

}  // namespace nuvero::programs
