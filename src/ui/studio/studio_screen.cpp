/*
 * Lays out the studio screen and joins its parts: the tab bar chooses a panel, the grid shows it,
 * and DeckGestures turns presses on tiles into calls back to this class. Outside effects go
 * through the services struct, whose gaps are filled with the real implementations before any
 * widget is built. A timer polls the connection state, while changes of theme, language or
 * configuration are pushed into the existing widgets. Dialogs delete themselves on close and are
 * tracked by pointers that are tested before a new one is opened.
 */
#include "ui/studio/studio_screen.h"

#include "ui/account/account_dialog.h"

#include "actions/confirmation.h"
#include "actions/executor.h"
#include "link/phone_link.h"
#include "programs/studio_button_images.h"
#include "shell/logging.h"
#include "store/settings.h"
#include "ui/config/button_config_dialog.h"
#include "ui/config/favicon_fetch.h"
#include "ui/config/studio_button_pictures.h"
#include "ui/deck/deck_gestures.h"
#include "ui/deck/deck_grid.h"
#include "ui/i18n/qt_translations.h"
#include "ui/i18n/translate.h"
#include "ui/studio/keyboard_permission_notice.h"
#include "ui/studio/link_problem.h"
#include "ui/studio/system_action_confirmation.h"
#include "ui/tabs/panel_questions.h"
#include "ui/tabs/panel_tab_bar.h"
#include "ui/theme/marked_label.h"
#include "ui/theme/metrics.h"
#include "ui/theme/style_sheet.h"
#include "ui/theme/styles.h"
#include "ui/theme/theme_manager.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>

namespace nuvero::ui {

using namespace Qt::StringLiterals;

namespace {

// Both the screen and its content_ widget carry this name, and apply_theme gives both the same
// root sheet.
const QString ROOT_OBJECT_NAME = u"StudioScreenRoot"_s;
const QString STUDIO_TITLE = u"Nuvero Studio"_s;  // the product name, the same in every language
constexpr int HEADER_SPACING = 4;
constexpr int HEADER_BUTTON_HEIGHT = 36;
constexpr int CONTENT_TOP_MARGIN = 20;
constexpr int CONTENT_BOTTOM_MARGIN = 24;
constexpr int GRID_TOP_SPACING = 6;
constexpr int SETTINGS_BUTTON_WIDTH = 42;

// Fills only the services that are empty, so a caller can replace one and keep the rest. The order
// matters where a default is copied from another service: that other one must be settled first.
StudioScreenServices with_defaults(StudioScreenServices services) {
    if (!services.connected_client_count)
        services.connected_client_count = [] { return link::get_connected_client_count(); };
    if (!services.broadcast_sync) services.broadcast_sync = [] { link::broadcast_sync(); };
    if (!services.execute_button) {
        services.execute_button = [](qint64 button_id, bool confirmed) {
            actions::execute_button(button_id, {}, u"studio"_s, confirmed);
        };
    }
    if (!services.confirm_system_action) services.confirm_system_action = &ask_system_action_confirmation;
    if (!services.images) services.images = std::make_shared<programs::StudioButtonImages>();
    if (!services.button_config.pictures)
        services.button_config.pictures = std::make_shared<StudioButtonPictures>();
    // Copied from the line resolved above, so a replaced execute_button also serves the
    // configuration dialog unless that has its own.
    if (!services.button_config.execute) services.button_config.execute = services.execute_button;
    if (!services.button_config.fetch_favicon) services.button_config.fetch_favicon = &schedule_favicon_fetch;
    if (!services.deck_questions) services.deck_questions = std::make_shared<MessageBoxDeckQuestions>();
    if (!services.panel_questions) services.panel_questions = std::make_shared<DialogPanelQuestions>();
    if (!services.run_drag) services.run_drag = run_move_drag;
    // The pairing dialog counts phones with the same function as the status line, so by default
    // the two agree.
    if (!services.pairing.connected_client_count)
        services.pairing.connected_client_count = services.connected_client_count;
    if (!services.link_problem) services.link_problem = &current_link_problem_text;
    return services;
}

void log_error(const QString& tag, const std::exception& error) {
    // Both values go into one arg call, so a percent sign inside the error text is not taken for a
    // place marker. The tag BROADCAST_ERROR gives "[STUDIO] BROADCAST_ERROR=" and then the
    // message.
    shell::print_line(u"[STUDIO] %1=%2"_s.arg(tag, QString::fromUtf8(error.what())));
}

}  // namespace

// The order of construction counts. The grid needs the tab bar's active panel, the Tab order needs
// both of them, and apply_theme needs nearly every widget.
StudioScreen::StudioScreen(StudioScreenServices services, QWidget* parent)
    : QWidget(parent), services_(with_defaults(std::move(services))) {
    setObjectName(ROOT_OBJECT_NAME);
    setAttribute(Qt::WA_StyledBackground);

    theme_manager_ = new ThemeManager(this);
    backup_files_ = new BackupFileActions(services_.backup_files, this);
    connect(backup_files_, &BackupFileActions::backup_restored, this, &StudioScreen::reload_configuration);
    // This connection is what restyles the screen after a theme change, whether it started in the
    // side panel or in reload_configuration.
    connect(theme_manager_, &ThemeManager::theme_changed, this, &StudioScreen::apply_theme);

    auto* screen_layout = new QHBoxLayout(this);
    screen_layout->setContentsMargins(0, 0, 0, 0);
    screen_layout->setSpacing(0);

    content_ = new QWidget(this);
    content_->setObjectName(ROOT_OBJECT_NAME);
    content_->setAttribute(Qt::WA_StyledBackground);
    screen_layout->addWidget(content_);

    auto* content_layout = new QVBoxLayout(content_);
    content_layout->setContentsMargins(PAGE_MARGIN, CONTENT_TOP_MARGIN, PAGE_MARGIN, CONTENT_BOTTOM_MARGIN);
    content_layout->setSpacing(SECTION_SPACING);
    content_layout->addWidget(build_header());
    content_layout->addWidget(build_status_frame());
    keyboard_notice_ = new KeyboardPermissionNotice(content_);
    content_layout->addWidget(keyboard_notice_);
    // Hidden until the once-per-start check finds a newer release.
    update_banner_ = new UpdateBanner(services_.updates, content_);
    content_layout->addWidget(update_banner_);
    if (services_.check_for_updates) update_banner_->start_update_check();
    tab_bar_ = build_tab_bar();
    content_layout->addWidget(tab_bar_);

    separator_ = new QFrame(content_);
    separator_->setObjectName(u"StudioSeparator"_s);
    separator_->setFixedHeight(1);
    content_layout->addWidget(separator_);
    content_layout->addSpacing(GRID_TOP_SPACING);

    panel_area_ = build_panel_area();
    content_layout->addWidget(panel_area_);
    content_layout->addStretch(1);
    // The bar's signals were connected only after the bar was built, so the first panel has to be
    // loaded by hand. Without an active panel the grid stays unloaded.
    if (const std::optional<qint64> active = tab_bar_->active_tab_id()) panel_area_->load_tab(*active);
    side_panel_ = build_side_panel();
    screen_layout->addWidget(side_panel_);
    side_panel_->hide();

    // Tabs and tiles are rebuilt after the widgets around them, so their Tab order is set each time.
    connect(tab_bar_, &PanelTabBar::tabs_rebuilt, this, &StudioScreen::update_tab_order);
    connect(panel_area_, &DeckGrid::tiles_rebuilt, this, &StudioScreen::update_tab_order);
    // The first call is made directly, because the bar and the grid were built before the
    // connections above existed.
    update_tab_order();

    // Runs for the whole life of the screen, also while the window is hidden in the notification area.
    status_timer_ = new QTimer(this);
    status_timer_->setInterval(services_.status_interval_ms);
    connect(status_timer_, &QTimer::timeout, this, &StudioScreen::update_connection_status);
    status_timer_->start();

    apply_theme();
    // Fills the status line at once; otherwise it would stay empty until the first timer tick.
    update_connection_status();
    // The timer is tied to this object, so the check does not run if the screen is destroyed
    // during the delay.
    QTimer::singleShot(services_.welcome_delay_ms, this, [this] { check_first_run_welcome(); });
}

StudioScreen::~StudioScreen() = default;

const QList<model::Panel>& StudioScreen::visible_tabs() const {
    return tab_bar_->visible_tabs();
}

std::optional<qint64> StudioScreen::active_tab_id() const {
    return tab_bar_->active_tab_id();
}

QWidget* StudioScreen::build_header() {
    auto* header = new QWidget(content_);
    header->setObjectName(u"StudioHeader"_s);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(HEADER_SPACING);

    title_label_ = new QLabel(STUDIO_TITLE, header);
    title_label_->setObjectName(u"StudioTitleLabel"_s);
    row->addWidget(title_label_);
    row->addStretch(1);

    // The Google account and its Drive backups.
    account_button_ = new QPushButton(header);
    account_button_->setObjectName(u"AccountButton"_s);
    account_button_->setFixedHeight(HEADER_BUTTON_HEIGHT);
    connect(account_button_, &QPushButton::clicked, this, [this] { open_account_dialog(); });
    row->addWidget(account_button_);

    // Backup to a file and back, for users who never sign in.
    backup_button_ = new QPushButton(header);
    backup_button_->setObjectName(u"BackupMenuButton"_s);
    backup_button_->setFixedHeight(HEADER_BUTTON_HEIGHT);
    auto* backup_menu = new QMenu(backup_button_);
    // The two entries start without text; set_button_texts names them at the end of this method
    // and again after each language change.
    export_backup_action_ =
        backup_menu->addAction(QString(), this, [this] { backup_files_->start_export(this); });
    import_backup_action_ =
        backup_menu->addAction(QString(), this, [this] { backup_files_->start_import(this); });
    backup_button_->setMenu(backup_menu);
    row->addWidget(backup_button_);

    organize_button_ = new QPushButton(header);
    organize_button_->setObjectName(u"OrganizeButton"_s);
    organize_button_->setFixedHeight(HEADER_BUTTON_HEIGHT);
    connect(organize_button_, &QPushButton::clicked, this, &StudioScreen::toggle_organize_mode);
    row->addWidget(organize_button_);

    settings_button_ = new QPushButton(u"⚙"_s, header);
    settings_button_->setObjectName(u"SettingsButton"_s);
    settings_button_->setFixedSize(SETTINGS_BUTTON_WIDTH, HEADER_BUTTON_HEIGHT);
    connect(settings_button_, &QPushButton::clicked, this, &StudioScreen::toggle_side_panel);
    row->addWidget(settings_button_);

    // At this point the QR button does not exist yet, which is why set_button_texts checks its
    // buttons for null. build_status_frame calls it again once that button is there.
    set_button_texts();
    return header;
}

QFrame* StudioScreen::build_status_frame() {
    status_frame_ = new QFrame(content_);
    status_frame_->setObjectName(u"ConnectionStatusFrame"_s);
    auto* row = new QHBoxLayout(status_frame_);

    // Its 🔴 and 🟢 are drawn, so they show in colour without an emoji font.
    status_label_ = new MarkedLabel(QString(), status_frame_);
    status_label_->setObjectName(u"ConnectionStatusLabel"_s);
    row->addWidget(status_label_);
    // Shown only while a server could not start: phones would otherwise wait for a Studio they never reach.
    problem_label_ = new MarkedLabel(QString(), status_frame_);
    problem_label_->setObjectName(u"LinkProblemLabel"_s);
    problem_label_->setWordWrap(true);  // a narrow window wraps it instead of growing
    problem_label_->hide();
    row->addWidget(problem_label_, 1);  // takes the free width while shown
    // While the problem label is hidden, this spacer takes the free width and keeps the QR button
    // at the right edge. While the label is shown, its stretch factor of 1 wins over the 0 here.
    row->addStretch(0);

    qr_button_ = new QPushButton(status_frame_);
    qr_button_->setObjectName(u"QrCodeButton"_s);
    qr_button_->setFixedHeight(HEADER_BUTTON_HEIGHT);
    connect(qr_button_, &QPushButton::clicked, this, [this] { open_qr_dialog(); });
    row->addWidget(qr_button_);

    set_button_texts();
    return status_frame_;
}

PanelTabBar* StudioScreen::build_tab_bar() {
    PanelTabBarHooks hooks;
    hooks.broadcast = [this] { broadcast(); };
    hooks.questions = services_.panel_questions;
    hooks.run_drag = services_.run_drag;
    auto* bar = new PanelTabBar(std::move(hooks), content_);
    connect(bar, &PanelTabBar::panel_selected, this, &StudioScreen::show_panel);
    connect(bar, &PanelTabBar::panels_changed, this, [this] {
        // A panel that went away leaves the grid on the panel the bar shows now.
        const std::optional<qint64> active = tab_bar_->active_tab_id();
        // The grid is reloaded only if it shows something else: with panel 7 active and 5 in the
        // grid, 7 is loaded; with 7 in both, nothing happens. Without an active panel the grid is
        // left alone.
        if (active && active != panel_area_->current_tab_id()) show_panel(*active);
    });
    return bar;
}

// The gestures object is created first because it makes the grid and handles its input. The grid
// belongs to content_, the gestures object to the screen.
DeckGrid* StudioScreen::build_panel_area() {
    DeckGesturesHooks hooks;
    hooks.run_button = [this](const model::Button& button, const QList<model::Action>& actions) {
        run_button(button, actions);
    };
    hooks.configure_button = [this](const model::Button& button) { open_button_config(button); };
    hooks.broadcast = [this] { broadcast(); };
    hooks.schedule_favicon_fetch = services_.button_config.fetch_favicon;
    hooks.images = services_.images;
    hooks.pictures = services_.button_config.pictures;
    hooks.questions = services_.deck_questions;
    hooks.run_drag = services_.run_drag;
    gestures_ = new DeckGestures(std::move(hooks), this);
    connect(gestures_, &DeckGestures::buttons_changed, this, &StudioScreen::after_buttons_changed);
    return gestures_->create_grid(content_, DECK_COLUMNS);
}

// Being noexcept, it must catch everything itself: an exception that got out would end the
// program. A failed sync is therefore only logged, and the tab bar and the gestures can call it
// without handling errors.
void StudioScreen::broadcast() noexcept {
    try {
        services_.broadcast_sync();
    } catch (const std::exception& error) {
        log_error(u"BROADCAST_ERROR"_s, error);
    } catch (...) {
        shell::print_line(u"[STUDIO] BROADCAST_ERROR=unknown"_s);
    }
}

void StudioScreen::set_button_texts() {
    if (organize_button_)
        organize_button_->setText(t(organize_mode_ ? u"studio.finish"_s : u"studio.organize"_s));
    if (qr_button_) qr_button_->setText(t(u"studio.qr_code"_s));
    if (settings_button_) {
        settings_button_->setAccessibleName(t(u"settings.title"_s));
        settings_button_->setToolTip(t(u"settings.title"_s));
    }
    if (account_button_) {
        account_button_->setText(t(u"studio.account"_s));
        account_button_->setAccessibleName(t(u"studio.account"_s));
    }
    if (backup_button_) {
        backup_button_->setText(t(u"studio.backup_menu"_s));
        backup_button_->setToolTip(t(u"studio.backup_menu_help"_s));
        backup_button_->setAccessibleName(t(u"studio.backup_menu"_s));
        backup_button_->setAccessibleDescription(t(u"studio.backup_menu_help"_s));
        // The actions need no check of their own, since build_header creates them together with
        // the backup button before it first calls this method.
        export_backup_action_->setText(t(u"backup.export_file"_s));
        import_backup_action_->setText(t(u"backup.import_file"_s));
    }
}

void StudioScreen::reload_configuration() {
    // A theme that cannot be read or set is logged and skipped; the panels below are reloaded all
    // the same.
    try {
        theme_manager_->set_theme(store::get_setting(u"theme"_s, u"light"_s));
    } catch (const std::exception& error) {
        shell::print_line(u"[STUDIO] THEME_RELOAD_ERROR=%1"_s.arg(QString::fromUtf8(error.what())));
    }
    // The bar syncs the phones once and moves the grid to the panel it shows now; every restored panel
    // has a new identifier, so the grid always reloads.
    tab_bar_->reload_tabs();
}

void StudioScreen::handle_button_click(const model::Button& button) {
    gestures_->handle_button_click(button);
}

// Asks first if the actions call for it, then executes. A refusal is logged and ends the press
// before anything has run, and an exception from any step, the question included, is logged here
// instead of reaching the event loop.
void StudioScreen::run_button(const model::Button& button, const QList<model::Action>& actions) {
    try {
        // Every valid action counts, not only the first: the confirmation covers the whole press.
        bool confirmed = false;
        if (actions::button_requires_confirmation(actions)) {
            const QString subject = confirmation_subject(actions);
            if (!services_.confirm_system_action(this, subject)) {
                log_unconfirmed_system_action(subject);
                return;
            }
            confirmed = true;
        }
        // The flag stays false when no question was needed, so the executor is told of a
        // confirmation only when one was really given. Only the button's id is passed on, not the
        // record shown in the grid.
        services_.execute_button(button.id, confirmed);
    } catch (const std::exception& error) {
        log_error(u"BUTTON_CLICK_ERROR"_s, error);
    }
}

QMenu* StudioScreen::open_button_context_menu(const model::Button& button, const QPoint& global_position) {
    return gestures_->open_button_context_menu(button, global_position);
}

void StudioScreen::handle_external_button_drop(const model::Button& button, const QMimeData& mime_data) {
    gestures_->handle_external_button_drop(button, mime_data);
}

// Has three outcomes: a supplied opener takes over and the result is null, an open dialog is
// raised and returned, or a new one is built. An exception while opening is logged and gives null,
// so callers must expect null.
ButtonConfigDialog* StudioScreen::open_button_config(const model::Button& button) {
    const QPointer<StudioScreen> self(this);
    // The dialog or a favicon fetch may finish after the screen is gone.
    auto on_saved = [self] {
        if (self) self->refresh_buttons();
    };
    if (services_.open_button_config) {
        try {
            services_.open_button_config(this, button, on_saved);
        } catch (const std::exception& error) {
            log_error(u"BUTTON_CONFIG_ERROR"_s, error);
        }
        return nullptr;
    }
    if (config_dialog_) {
        config_dialog_->raise();
        config_dialog_->activateWindow();
        return config_dialog_;
    }
    // Works on a copy, so switching off the broadcast below affects this dialog only and not the
    // stored services.
    ButtonConfigServices config = services_.button_config;
    config.broadcast = [] {};  // refresh_buttons already sends the sync
    try {
        auto* dialog = new ButtonConfigDialog(button, on_saved, std::move(config), this);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        config_dialog_ = dialog;
        dialog->open();
        return dialog;
    } catch (const std::exception& error) {
        log_error(u"BUTTON_CONFIG_ERROR"_s, error);
        return nullptr;
    }
}

void StudioScreen::refresh_buttons() {
    gestures_->refresh_buttons();
}

void StudioScreen::after_buttons_changed() {
    // The grid was reloaded and the phones asked to sync; the new tiles take the mode and the theme.
    panel_area_->set_organize_mode(organize_mode_);
    apply_theme();
}

// The flag is flipped first because the button texts, the grid and the organize button's style are
// all derived from it.
void StudioScreen::toggle_organize_mode() {
    organize_mode_ = !organize_mode_;
    set_button_texts();
    panel_area_->set_organize_mode(organize_mode_);
    apply_theme();
}

void StudioScreen::select_tab(qint64 tab_id) {
    tab_bar_->select_tab(tab_id);
}

void StudioScreen::show_panel(qint64 tab_id) {
    // Loading comes first: the mode and the theme are then applied to the tiles of the panel just
    // loaded, so a panel opened while organizing is in that mode too.
    panel_area_->load_tab(tab_id);
    panel_area_->set_organize_mode(organize_mode_);
    panel_area_->apply_theme();
}

// Runs on each timer tick and after a language change. Any exception from a service is swallowed:
// a failed count reads as 0 phones and a failed problem query as no problem, so polling goes on.
void StudioScreen::update_connection_status() {
    int count = 0;
    try {
        count = services_.connected_client_count();
    } catch (...) {
        count = 0;
    }
    status_label_->setText(connection_status_text(count));

    QString problem;
    try {
        problem = services_.link_problem();
    } catch (...) {
        problem.clear();
    }
    // The text is set only when it differs, which spares the wrapping label a new layout on each
    // tick.
    if (problem_label_->text() != problem) problem_label_->setText(problem);
    problem_label_->setVisible(!problem.isEmpty());
}

QString StudioScreen::connection_status() const {
    return status_label_->text();
}

QString StudioScreen::link_problem() const {
    // isHidden tells whether the label itself was hidden, while isVisible would also be false when
    // the whole window is not on screen. The problem can thus be read while the window is hidden.
    return problem_label_->isHidden() ? QString() : problem_label_->text();
}

AccountDialog* StudioScreen::open_account_dialog() {
    if (account_dialog_) {
        account_dialog_->raise();
        account_dialog_->activateWindow();
        return account_dialog_;
    }
    AccountServices account = services_.account;
    // Without an image source of its own, the account dialog takes over the pictures of the file
    // backup.
    if (!account.pictures.images) account.pictures = services_.backup_files.pictures;
    auto* dialog = new AccountDialog(std::move(account), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &AccountDialog::account_changed, this, &StudioScreen::reload_configuration);
    connect(dialog, &AccountDialog::backup_restored, this, [this] {
        // Styles the screen at once, then reloads theme and panels from the restored store.
        apply_theme();
        reload_configuration();
    });
    account_dialog_ = dialog;
    dialog->open();
    return dialog;
}

QRDialog* StudioScreen::open_qr_dialog() {
    if (qr_dialog_) {
        qr_dialog_->raise();
        qr_dialog_->activateWindow();
        return qr_dialog_;
    }
    try {
        // The pointer is set only after the constructor has succeeded, so a dialog that fails to
        // build leaves it null and the next press tries again.
        auto* dialog = new QRDialog(services_.pairing, this);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        qr_dialog_ = dialog;
        dialog->open();
        return dialog;
    } catch (const std::exception& error) {
        log_error(u"QR_DIALOG_ERROR"_s, error);
        return nullptr;
    }
}

// Returns the welcome already open, null if it was seen before or the store cannot be read, and
// otherwise a new one.
WelcomeDialog* StudioScreen::check_first_run_welcome() {
    if (welcome_dialog_) return welcome_dialog_;
    try {
        // Only a stored "1" counts as seen; a missing setting or any other value shows the
        // welcome.
        if (store::get_setting(WELCOME_SHOWN_SETTING) == std::optional<QString>(u"1"_s)) return nullptr;
    } catch (const std::exception& error) {
        // Without a readable store the flag could not be written either; the welcome waits for next time.
        log_error(u"WELCOME_READ_ERROR"_s, error);
        return nullptr;
    }
    auto* dialog = new WelcomeDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // finished comes for accepting, rejecting and closing alike. The dialog can still be read in
    // the handler, because deletion on close is deferred to the event loop.
    connect(dialog, &QDialog::finished, this,
            [this, dialog] { on_welcome_closed(dialog->open_qr_requested()); });
    welcome_dialog_ = dialog;
    dialog->open();
    return dialog;
}

void StudioScreen::on_welcome_closed(bool open_qr_requested) {
    // However the dialog was closed, it has been seen.
    try {
        // If this fails, the setting stays as it was and the welcome comes back at the next check.
        // The QR dialog still opens if it was asked for.
        store::set_setting(WELCOME_SHOWN_SETTING, u"1"_s);
    } catch (const std::exception& error) {
        log_error(u"WELCOME_SAVE_ERROR"_s, error);
    }
    if (open_qr_requested) open_qr_dialog();
}

// Also serves after changes other than the theme, such as the organize mode, whose button style
// depends on the flag. Most widgets are used unchecked, so it must not run before the constructor
// has built them.
void StudioScreen::apply_theme() {
    setStyleSheet(styles::root());
    content_->setStyleSheet(styles::root());
    title_label_->setStyleSheet(styles::header_label());
    status_frame_->setStyleSheet(styles::status_frame());
    status_label_->setStyleSheet(styles::status_text());
    problem_label_->setStyleSheet(
        style_sheet(u"QLabel { color: {danger}; font-size: 14px; font-weight: bold; background: transparent; "
                    u"border: none; }"_s));
    qr_button_->setStyleSheet(styles::tab_button(false));
    organize_button_->setStyleSheet(styles::organize_button(organize_mode_));
    backup_button_->setStyleSheet(styles::organize_button(false));
    account_button_->setStyleSheet(styles::organize_button(false));
    separator_->setStyleSheet(styles::separator());
    keyboard_notice_->apply_theme();
    tab_bar_->apply_theme();
    if (update_banner_ != nullptr) update_banner_->apply_theme();
    panel_area_->apply_theme();
    settings_button_->setStyleSheet(styles::settings_button());
    if (side_panel_ != nullptr) side_panel_->apply_theme();
    update();
    // Sent last, so a listener such as the main window's title bar reacts after the widgets have
    // their new styles. It is sent on every run, even if the theme stayed the same.
    Q_EMIT theme_applied();
}

void StudioScreen::show_keyboard_permission_notice() {
    keyboard_notice_->show();
}

void StudioScreen::update_tab_order() {
    QList<QWidget*> chain{organize_button_, settings_button_, qr_button_};
    chain += tab_bar_->focus_chain();
    chain += panel_area_->focus_chain();
    if (side_panel_ != nullptr) chain += side_panel_->focus_chain();
    // setTabOrder links one pair at a time, so each widget is tied to the one before it; a chain
    // of 5 takes 4 calls. The loop starts at 1 because the first widget has none before it.
    for (qsizetype index = 1; index < chain.size(); ++index) {
        QWidget::setTabOrder(chain[index - 1], chain[index]);
    }
}

// Rebuilds the side panel and only retranslates the rest. The Qt translations go first, and
// apply_theme at the end styles the new panel along with everything else.
void StudioScreen::reload_language() {
    apply_qt_translations_for_current_language();
    // The panel that reported the change is still running its handler: it goes on the next turn.
    SidePanel* old_panel = side_panel_;
    const bool was_visible = old_panel->isVisible();
    side_panel_ = build_side_panel();
    // The new panel takes the old one's place in the row, so it stays to the right of the content.
    if (auto* screen_layout = qobject_cast<QBoxLayout*>(layout()))
        screen_layout->replaceWidget(old_panel, side_panel_);
    old_panel->hide();
    old_panel->deleteLater();
    side_panel_->setVisible(was_visible);
    // The language was picked in the old panel's combo, which is going away; the focus moves to
    // its successor so that keyboard use can continue from there.
    if (was_visible) side_panel_->language_combo()->setFocus(Qt::OtherFocusReason);
    update_tab_order();
    set_button_texts();
    keyboard_notice_->set_texts();
    tab_bar_->retranslate();
    panel_area_->retranslate();
    update_connection_status();
    apply_theme();
}

void StudioScreen::close_transient_panels_for_window_hide() {
    // A button or panel menu must not stay open without its window.
    for (QMenu* menu : findChildren<QMenu*>()) menu->close();
    close_side_panel(true);
}

SidePanel* StudioScreen::build_side_panel() {
    // The theme callback is left empty because the theme_changed signal already leads to
    // apply_theme; passing one would style the screen twice for each change.
    return new SidePanel(
        theme_manager_, {}, [this] { hide_side_panel(); }, [this] { reload_language(); },
        services_.side_panel, this);
}

void StudioScreen::toggle_side_panel() {
    if (side_panel_->isVisible()) {
        hide_side_panel();
        return;
    }
    QWidget* top = window();
    side_panel_opened_maximized_ = top->isMaximized();
    side_panel_restore_geometry_.reset();
    // Has to be read before show(), which may widen the window. For a maximized window nothing is
    // kept, as there is no normal geometry to go back to.
    if (!side_panel_opened_maximized_) side_panel_restore_geometry_ = top->geometry();
    side_panel_->show();
    update_tab_order();
    side_panel_->close_button()->setFocus(Qt::OtherFocusReason);
}

void StudioScreen::hide_side_panel() {
    close_side_panel(false);
}

// Hides the panel, hands the focus back and, if the window was not maximized, returns it to the
// geometry saved on opening. With layout_now the layout is refreshed before this method returns;
// otherwise that waits for the event loop. A panel that is not visible is left untouched, and so
// is the saved geometry.
void StudioScreen::close_side_panel(bool layout_now) {
    if (!side_panel_->isVisible()) return;
    // Must be read before hide(), which takes the focus away from the panel. Focus goes to the
    // settings button only if it was inside, so a focused widget elsewhere keeps it.
    const bool had_focus = side_panel_->isAncestorOf(focusWidget());
    side_panel_->hide();
    if (had_focus) settings_button_->setFocus(Qt::OtherFocusReason);
    // Exchanging clears the saved state as it is read, so one opening leads to at most one restore
    // and old geometry cannot be applied after a later one.
    const std::optional<QRect> geometry = std::exchange(side_panel_restore_geometry_, std::nullopt);
    const bool opened_maximized = std::exchange(side_panel_opened_maximized_, false);
    QWidget* top = window();
    // A window maximized at opening or at closing keeps its size; setting a geometry would pull it
    // out of place.
    if (opened_maximized || !geometry || top->isMaximized()) return;

    // Showing the panel may have widened the window; once the layout has shrunk back, the window
    // returns to where it was.
    const QPointer<StudioScreen> self(this);
    const auto restore = [self, geometry] {
        if (self) self->window()->setGeometry(*geometry);
    };
    const auto relayout = [self] {
        if (!self) return;
        // The layout caches its minimum size. If content needing 800 pixels stood beside the 250
        // pixel panel, the window could not go below 1050 until this is recomputed, and a restore
        // to 900 would stop short.
        self->layout()->invalidate();
        self->layout()->activate();
        self->updateGeometry();
    };
    if (layout_now) {
        relayout();
        QTimer::singleShot(0, this, restore);
        return;
    }
    // Takes two turns of the event loop: the first refreshes the layout, the second sets the
    // geometry once the smaller minimum has taken effect. The screen may be destroyed in between,
    // hence the checks on self.
    QTimer::singleShot(0, this, [self, relayout, restore] {
        relayout();
        if (self) QTimer::singleShot(0, self, restore);
    });
}

}  // namespace nuvero::ui
