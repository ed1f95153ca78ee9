#pragma once
// The Studio's one top-level window; its only content is the studio screen.

#include "ui/studio/studio_screen.h"
#include "ui/tray/transient_panels.h"

#include <QJsonObject>
#include <QMainWindow>

namespace nuvero::ui {

class MainWindow : public QMainWindow, public TransientPanelHost {
    Q_OBJECT

public:
    // `identity` is the installation identity, kept for the parts of the window that report it.
    explicit MainWindow(QJsonObject identity, StudioScreenServices services = {}, QWidget* parent = nullptr);
    ~MainWindow() override;

    const QJsonObject& identity() const { return identity_; }
    StudioScreen* screen() const { return screen_; }

    // Called by the notification-area controller before it hides the window or quits.
    void close_transient_panels_for_window_hide() override;
    // Colours the native title bar for the current theme.
    void apply_title_bar_theme();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QJsonObject identity_;
    StudioScreen* screen_ = nullptr;
};

}  // namespace nuvero::ui
