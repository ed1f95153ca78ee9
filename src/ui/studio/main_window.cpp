#include "ui/studio/main_window.h"

#include "shell/app_info.h"
#include "ui/theme/app_icon.h"
#include "ui/theme/metrics.h"
#include "ui/theme/title_bar.h"

namespace nuvero::ui {

using namespace Qt::StringLiterals;

MainWindow::MainWindow(QJsonObject identity, StudioScreenServices services, QWidget* parent)
    : QMainWindow(parent), identity_(std::move(identity)) {
    setObjectName(u"MainWindow"_s);
    setWindowTitle(shell::APP_NAME);
    apply_app_icon(this);
    // Size, position and state are not remembered between runs.
    resize(WINDOW_WIDTH, WINDOW_HEIGHT);
    screen_ = new StudioScreen(std::move(services), this);
    setCentralWidget(screen_);
    connect(screen_, &StudioScreen::theme_applied, this, &MainWindow::apply_title_bar_theme);
}

MainWindow::~MainWindow() = default;

void MainWindow::close_transient_panels_for_window_hide() {
    screen_->close_transient_panels_for_window_hide();
}

void MainWindow::apply_title_bar_theme() {
    // Before the first show there is no title bar to colour; the show event does it then.
    if (isVisible()) apply_dark_title_bar(this);
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    apply_dark_title_bar(this);
}

}  // namespace nuvero::ui
