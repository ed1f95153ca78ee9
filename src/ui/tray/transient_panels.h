#pragma once
// What the tray controller asks of the main window before hiding it: close the side panel and the other
// transient panels, so none is left floating without its window. A window without such panels need not
// implement it.

namespace nuvero::ui {

class TransientPanelHost {
public:
    virtual ~TransientPanelHost() = default;
    virtual void close_transient_panels_for_window_hide() = 0;
};

}  // namespace nuvero::ui
