#pragma once
// Seam for matching a window's title bar (drawn by the window manager, outside the toolkit) to the
// Studio's light or dark theme. Called on the GUI thread only. Best effort: a system that offers no such
// setting does nothing, and implementations never throw.

class QWindow;

namespace nuvero::platform {

class TitleBarTheme {
public:
    virtual ~TitleBarTheme() = default;

    // `window` is a top-level window whose native window already exists.
    virtual void apply(QWindow& window, bool dark) = 0;
};

}  // namespace nuvero::platform
