#pragma once
// TitleBarTheme for X11 window managers: sets the window property "_GTK_THEME_VARIANT" to "dark" or
// "light", the hint the common window managers read to pick their decoration variant. Outside X11
// (Wayland, the offscreen platform) it does nothing.

#include "platform/title_bar_theme.h"

namespace nuvero::platform {

class X11TitleBarTheme final : public TitleBarTheme {
public:
    void apply(QWindow& window, bool dark) override;
};

}  // namespace nuvero::platform
