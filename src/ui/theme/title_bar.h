#pragma once
// Colouring native title bars to match the theme, through the platform's TitleBarTheme seam. main()
// installs the backend once; until then (and in tests that install nothing) colouring does nothing.

#include <memory>

class QWidget;

namespace nuvero::platform {
class TitleBarTheme;
}

namespace nuvero::ui {

// Extra delays after which message boxes and file dialogs colour their title bar once more: the toolkit
// may recreate their native window while it lays them out.
inline constexpr int MESSAGE_BOX_TITLE_BAR_DELAY_MS = 80;
inline constexpr int FILE_DIALOG_TITLE_BAR_DELAY_MS = 100;

void install_title_bar_theme(std::shared_ptr<platform::TitleBarTheme> title_bar_theme);

// Colours the title bar of `widget`'s window for the current theme (dark for "dark", light for any
// other name), creating the native window when needed. Does nothing for a null widget; failures are
// ignored.
void apply_dark_title_bar(QWidget* widget) noexcept;

// Colours at once, again on the next turn of the event loop and again after `late_delay_ms`; the later
// passes are skipped when the widget is gone.
void apply_dark_title_bar_repeatedly(QWidget* widget, int late_delay_ms);

// Colours `window`'s title bar every time it is shown, for as long as it lives.
void apply_dark_title_bar_when_shown(QWidget* window);

// Colours every visible top-level window again, after a theme change.
void refresh_title_bars() noexcept;

}  // namespace nuvero::ui
