#pragma once
// The studio screen: title and header commands, the phone connection status with the QR button, the
// panel tab bar and the deck grid of the active panel. It turns clicks on buttons into executions (asking
// first before a sign-out or a shutdown), edits into store changes and syncs to the phones, opens the
// button configuration, and shows the first-run welcome.

#include "model/button_images.h"
#include "model/records.h"
#include "ui/account/account_services.h"
#include "ui/backup/backup_file_actions.h"
#include "ui/config/button_config_services.h"
#include "ui/deck/deck_questions.h"
#include "ui/deck/drag_runner.h"
#include "ui/pairing/qr_dialog.h"
#include "ui/settings/side_panel.h"
#include "ui/studio/connection_status.h"
#include "ui/studio/welcome_dialog.h"
#include "ui/updates/update_banner.h"

#include <QList>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QFrame;
class QLabel;
class QMenu;
class QMimeData;
class QPushButton;
class QTimer;

namespace nuvero::ui {

class AccountDialog;
class ButtonConfigDialog;
class DeckGestures;
class DeckGrid;
class KeyboardPermissionNotice;
class PanelQuestions;
class PanelTabBar;
class ThemeManager;

// Asks the user about a press that signs out or shuts down; true only when confirmed.
using SystemActionConfirmer = std::function<bool(QWidget* parent, const QString& system_action)>;
// Opens the button configuration dialog for a normalised record; `on_saved` reloads the screen.
using ButtonConfigOpener =
    std::function<void(QWidget* parent, const model::Button& button, std::function<void()> on_saved)>;

// What the screen uses from the rest of the Studio; members left empty take the Studio's own.
struct StudioScreenServices {
    std::function<int()> connected_client_count;  // link::get_connected_client_count
    std::function<void()> broadcast_sync;         // link::broadcast_sync
    std::function<void(qint64 button_id, bool confirmed)>
        execute_button;                           // actions::execute_button, "studio"
    SystemActionConfirmer confirm_system_action;  // ask_system_action_confirmation
    ButtonConfigOpener open_button_config;        // ButtonConfigDialog, window-modal
    // What the configuration dialog uses; its broadcast is always the screen's refresh, and an empty
    // `execute` takes `execute_button` above. Pictures and the favicon fetch also serve dropped items.
    ButtonConfigServices button_config;
    std::shared_ptr<const model::ButtonImages> images;  // programs::StudioButtonImages
    std::shared_ptr<DeckQuestions> deck_questions;      // message boxes
    std::shared_ptr<PanelQuestions> panel_questions;    // dialogs
    DragRunner run_drag;                                // a blocking move drag
    QRDialogOptions pairing;                            // the pairing dialog's own defaults
    BackupFileServices backup_files;                    // file choosers, boxes, the archive
    AccountServices account;                            // sign-in, Drive, the account dialog's boxes
    UpdateBannerServices updates;                       // the update check, download and opener
    SidePanelServices side_panel;                       // paired phones, the about dialog
    bool check_for_updates = true;                      // once, while the screen is built
    int status_interval_ms = CONNECTION_STATUS_INTERVAL_MS;
    int welcome_delay_ms = WELCOME_DELAY_MS;
    // A server of the phone link that could not start, as a line to show; empty when all run.
    // Default: current_link_problem_text.
    std::function<QString()> link_problem;
};

class StudioScreen : public QWidget {
    Q_OBJECT

public:
    explicit StudioScreen(StudioScreenServices services = {}, QWidget* parent = nullptr);
    ~StudioScreen() override;

    // Left click on a button: nothing in organize mode; an unconfigured button opens its configuration;
    // otherwise the press runs, after a confirmation when any valid action signs out or shuts down.
    void handle_button_click(const model::Button& button);
    // Right click: the button menu at `global_position` (none in organize mode). Returns the open menu.
    QMenu* open_button_context_menu(const model::Button& button, const QPoint& global_position);
    // An item from outside dropped on a button configures it (nothing in organize mode).
    void handle_external_button_drop(const model::Button& button, const QMimeData& mime_data);
    // Opens the configuration of a button; with the Studio's own dialog, returns it (one at a time).
    ButtonConfigDialog* open_button_config(const model::Button& button);
    // Reloads the panel, re-applies organize mode and the theme, and sends a fresh sync to the phones.
    void refresh_buttons();
    void toggle_organize_mode();
    // Shows a visible panel through the tab bar; any other identifier is ignored.
    void select_tab(qint64 tab_id);
    void update_connection_status();
    // Opens the pairing dialog (or raises the open one). Null when it could not be built.
    QRDialog* open_qr_dialog();
    AccountDialog* open_account_dialog();
    void apply_theme();
    void reload_language();
    // After a restore: the stored theme, the panels and the grid are read again and the phones synced.
    void reload_configuration();
    void close_transient_panels_for_window_hide();
    // The "⚙" button: opens the settings side panel at the right edge, or closes it.
    void toggle_side_panel();
    // Closes the side panel and gives the window back the geometry it had when the panel opened.
    void hide_side_panel();
    // Shows the welcome dialog unless it was shown before on this store; returns it when shown.
    WelcomeDialog* check_first_run_welcome();
    // Says why the desktop is about to ask for the keyboard (a Wayland desktop's portal).
    void show_keyboard_permission_notice();
    KeyboardPermissionNotice* keyboard_permission_notice() const { return keyboard_notice_; }

    ThemeManager* theme_manager() const { return theme_manager_; }
    DeckGrid* panel_area() const { return panel_area_; }
    PanelTabBar* tab_bar() const { return tab_bar_; }
    BackupFileActions* backup_files() const { return backup_files_; }
    UpdateBanner* update_banner() const { return update_banner_; }
    SidePanel* side_panel() const { return side_panel_; }
    QPushButton* settings_button() const { return settings_button_; }
    // The first 20 panels by position, and the one the grid shows.
    const QList<model::Panel>& visible_tabs() const;
    std::optional<qint64> active_tab_id() const;
    bool organize_mode() const { return organize_mode_; }
    QString connection_status() const;
    // The line about a server that could not start; empty while none is shown.
    QString link_problem() const;

Q_SIGNALS:
    // The theme was applied to the screen; the window colours its title bar again.
    void theme_applied();

private:
    QWidget* build_header();
    QFrame* build_status_frame();
    PanelTabBar* build_tab_bar();
    DeckGrid* build_panel_area();
    void set_button_texts();
    void on_welcome_closed(bool open_qr_requested);
    // A configured button was clicked: confirm a sign-out or shutdown among `actions`, then execute.
    void run_button(const model::Button& button, const QList<model::Action>& actions);
    void show_panel(qint64 tab_id);
    void after_buttons_changed();
    void broadcast() noexcept;
    // Tab goes through the screen in reading order: header, status, tab bar, deck grid.
    void update_tab_order();
    SidePanel* build_side_panel();
    // Hides the side panel; `layout_now` runs the layout step at once instead of on the next turn.
    void close_side_panel(bool layout_now);

    StudioScreenServices services_;
    ThemeManager* theme_manager_ = nullptr;
    bool organize_mode_ = false;

    QWidget* content_ = nullptr;
    QLabel* title_label_ = nullptr;
    QPushButton* organize_button_ = nullptr;
    QPushButton* backup_button_ = nullptr;
    QPushButton* account_button_ = nullptr;
    UpdateBanner* update_banner_ = nullptr;
    QAction* export_backup_action_ = nullptr;
    QAction* import_backup_action_ = nullptr;
    BackupFileActions* backup_files_ = nullptr;
    QFrame* status_frame_ = nullptr;
    QLabel* status_label_ = nullptr;
    QLabel* problem_label_ = nullptr;
    QPushButton* qr_button_ = nullptr;
    KeyboardPermissionNotice* keyboard_notice_ = nullptr;
    QFrame* separator_ = nullptr;
    PanelTabBar* tab_bar_ = nullptr;
    DeckGestures* gestures_ = nullptr;
    DeckGrid* panel_area_ = nullptr;
    QTimer* status_timer_ = nullptr;
    QPointer<ButtonConfigDialog> config_dialog_;
    QPointer<QRDialog> qr_dialog_;
    QPointer<AccountDialog> account_dialog_;
    QPointer<WelcomeDialog> welcome_dialog_;
    QPushButton* settings_button_ = nullptr;
    SidePanel* side_panel_ = nullptr;
    std::optional<QRect> side_panel_restore_geometry_;
    bool side_panel_opened_maximized_ = false;
};

}  // namespace nuvero::ui
