#pragma once
// The theme as a toolkit palette, so what no style sheet covers (scroll bars, tool tips, native message
// box parts) follows the theme too.

#include "ui/theme/palette.h"

#include <QPalette>

namespace nuvero::ui {

QPalette to_qpalette(const Palette& colours);

// Sets the current theme's palette on the running application; does nothing without a GUI application.
void apply_palette_to_application();

}  // namespace nuvero::ui
