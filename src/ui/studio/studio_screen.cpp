#include "ui/studio/studio_screen.h"

#include "actions/confirmation.h"
#include "actions/executor.h"
#include "link/phone_link.h"
#include "model/action_validity.h"
#include "model/button_state.h"
#include "programs/studio_button_images.h"
#include "shell/logging.h"
#include "store/button_configuration.h"
#include "store/buttons.h"
#include "store/panels.h"
#include "store/settings.h"
#include "ui/i18n/translate.h"
#include "ui/studio/panel_button_list.h"
#include "ui/studio/system_action_confirmation.h"
#include "ui/theme/metrics.h"
#include "ui/theme/styles.h"
#include "ui/theme/theme_manager.h"

#include <QAction>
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

const QString ROOT_OBJECT_NAME = u"StudioScreenRoot"_s;
const QString STUDIO_TITLE = u"Nuvero Studio"_s;  // the product name, the same in every language
constexpr int HEADER_SPACING = 4;
constexpr int HEADER_BUTTON_HEIGHT = 36;
constexpr int CONTENT_TOP_MARGIN = 20;
constexpr int CONTENT_BOTTOM_MARGIN = 24;
constexpr int GRID_TOP_SPACING = 6;

StudioScreenServices with_defaults(StudioScreenServices services) {
    if (!services.connected_client_count) services.connected_client_count = [] { return link::get_connected_client_count(); };
    if (!services.broadcast_sync) services.broadcast_sync = [] { link::broadcast_sync(); };
    if (!services.execute_button) {
        services.execute_button = [](qint64 button_id, bool confirmed) {
            actions::execute_button(button_id, {}, u"studio"_s, confirmed);
        };
    }
    if (!services.confirm_system_action) services.confirm_system_action = &ask_system_action_confirmation;
    if (!services.images) services.images = std::make_shared<programs::StudioButtonImages>();
    if (!services.pairing.connected_client_count) services.pairing.connected_client_count = services.connected_client_count;
    return services;
}

void log_error(const QString& tag, const std::exception& error) {
    shell::print_line(u"[STUDIO] %1=%2"_s.arg(tag, QString::fromUtf8(error.what())));
}

}  // namespace

StudioScreen::StudioScreen(StudioScreenServices services, QWidget* parent)
    : QWidget(parent), services_(with_defaults(std::move(services))) {
    setObjectName(ROOT_OBJECT_NAME);
    setAttribute(Qt::WA_StyledBackground);

    theme_manager_ = new ThemeManager(this);
    connect(theme_manager_, &ThemeManager::theme_changed, this, &StudioScreen::apply_theme);
    load_panels();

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

    separator_ = new QFrame(content_);
    separator_->setObjectName(u"StudioSeparator"_s);
    separator_->setFixedHeight(1);
    content_layout->addWidget(separator_);
    content_layout->addSpacing(GRID_TOP_SPACING);

    panel_area_ = build_panel_area();
    content_layout->addWidget(panel_area_);
    content_layout->addStretch(1);
    if (active_tab_id_) panel_area_->load_tab(*active_tab_id_);

    // Runs for the whole life of the screen, also while the window is hidden in the notification area.
    status_timer_ = new QTimer(this);
    status_timer_->setInterval(services_.status_interval_ms);
    connect(status_timer_, &QTimer::timeout, this, &StudioScreen::update_connection_status);
    status_timer_->start();

    apply_theme();
    update_connection_status();
    QTimer::singleShot(services_.welcome_delay_ms, this, [this] { check_first_run_welcome(); });
}

StudioScreen::~StudioScreen() = default;

void StudioScreen::load_panels() {
    try {
        tabs_ = store::get_tabs();
    } catch (const std::exception& error) {
        log_error(u"PANELS_LOAD_ERROR"_s, error);
        tabs_.clear();
    }
    visible_tabs_ = tabs_.first(std::min<qsizetype>(tabs_.size(), STUDIO_MAX_VISIBLE_PANELS));
    active_tab_id_ = visible_tabs_.isEmpty() ? std::nullopt : std::optional<qint64>(visible_tabs_.first().id);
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

    organize_button_ = new QPushButton(header);
    organize_button_->setObjectName(u"OrganizeButton"_s);
    organize_button_->setFixedHeight(HEADER_BUTTON_HEIGHT);
    connect(organize_button_, &QPushButton::clicked, this, &StudioScreen::toggle_organize_mode);
    row->addWidget(organize_button_);

    set_button_texts();
    return header;
}

QFrame* StudioScreen::build_status_frame() {
    status_frame_ = new QFrame(content_);
    status_frame_->setObjectName(u"ConnectionStatusFrame"_s);
    auto* row = new QHBoxLayout(status_frame_);

    status_label_ = new QLabel(status_frame_);
    status_label_->setObjectName(u"ConnectionStatusLabel"_s);
    row->addWidget(status_label_);
    row->addStretch(1);

    qr_button_ = new QPushButton(status_frame_);
    qr_button_->setObjectName(u"QrCodeButton"_s);
    qr_button_->setFixedHeight(HEADER_BUTTON_HEIGHT);
    connect(qr_button_, &QPushButton::clicked, this, [this] { open_qr_dialog(); });
    row->addWidget(qr_button_);

    set_button_texts();
    return status_frame_;
}

// The one place that decides what shows the active panel; the deck grid takes its place here.
PanelButtonList* StudioScreen::build_panel_area() {
    return new PanelButtonList(
        [this](const model::Button& button) { handle_button_click(button); },
        [this](const model::Button& button, const QPoint& position) { open_button_context_menu(button, position); },
        [this] { refresh_buttons(); }, DECK_COLUMNS, services_.images, content_);
}

void StudioScreen::set_button_texts() {
    if (organize_button_) organize_button_->setText(t(organize_mode_ ? u"studio.finish"_s : u"studio.organize"_s));
    if (qr_button_) qr_button_->setText(t(u"studio.qr_code"_s));
}

void StudioScreen::handle_button_click(const model::Button& button) {
    if (organize_mode_) return;
    try {
        const QList<model::Action> actions = store::get_actions_for_button(button.id);
        if (!model::is_button_configured(button, actions)) {
            open_button_config(model::normalize_button_state(button, actions, *services_.images));
            return;
        }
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
        services_.execute_button(button.id, confirmed);
    } catch (const std::exception& error) {
        log_error(u"BUTTON_CLICK_ERROR"_s, error);
    }
}

QMenu* StudioScreen::open_button_context_menu(const model::Button& button, const QPoint& global_position) {
    if (organize_mode_) return nullptr;
    QList<model::Action> actions;
    try {
        actions = store::get_actions_for_button(button.id);
    } catch (const std::exception& error) {
        log_error(u"BUTTON_MENU_ERROR"_s, error);
        return nullptr;
    }
    const bool configured = model::is_button_configured(button, actions);
    const model::Button record = model::normalize_button_state(button, actions, *services_.images);

    if (context_menu_) context_menu_->close();
    auto* menu = new QMenu(this);
    menu->setObjectName(u"ButtonContextMenu"_s);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setStyleSheet(styles::context_menu());
    if (configured) {
        QAction* edit = menu->addAction(t(u"button.edit"_s));
        edit->setObjectName(u"ButtonMenuEdit"_s);
        connect(edit, &QAction::triggered, this, [this, record] { open_button_config(record); });
        QAction* clear = menu->addAction(t(u"button.clear"_s));
        clear->setObjectName(u"ButtonMenuClear"_s);
        connect(clear, &QAction::triggered, this, [this, id = record.id] { clear_button(id); });
    } else {
        QAction* configure = menu->addAction(t(u"button.configure"_s));
        configure->setObjectName(u"ButtonMenuConfigure"_s);
        connect(configure, &QAction::triggered, this, [this, record] { open_button_config(record); });
    }
    context_menu_ = menu;
    menu->popup(global_position);
    return menu;
}

void StudioScreen::clear_button(qint64 button_id) {
    // Clearing asks nothing: the slot is empty again and can be configured anew.
    try {
        store::clear_button(button_id);
    } catch (const std::exception& error) {
        log_error(u"CLEAR_BUTTON_ERROR"_s, error);
    }
    refresh_buttons();
}

void StudioScreen::open_button_config(const model::Button& button) {
    if (!services_.open_button_config) {
        shell::print_line(u"[STUDIO] BUTTON_CONFIG_UNAVAILABLE button_id=%1"_s.arg(button.id));
        return;
    }
    try {
        services_.open_button_config(this, button, [this] { refresh_buttons(); });
    } catch (const std::exception& error) {
        log_error(u"BUTTON_CONFIG_ERROR"_s, error);
    }
}

void StudioScreen::refresh_buttons() {
    panel_area_->reload_current_tab();
    panel_area_->set_organize_mode(organize_mode_);
    apply_theme();
    try {
        services_.broadcast_sync();
    } catch (const std::exception& error) {
        log_error(u"BROADCAST_ERROR"_s, error);
    }
}

void StudioScreen::toggle_organize_mode() {
    organize_mode_ = !organize_mode_;
    set_button_texts();
    panel_area_->set_organize_mode(organize_mode_);
    apply_theme();
}

void StudioScreen::select_tab(qint64 tab_id) {
    const bool visible = std::any_of(visible_tabs_.cbegin(), visible_tabs_.cend(),
                                     [tab_id](const model::Panel& panel) { return panel.id == tab_id; });
    if (!visible) return;
    active_tab_id_ = tab_id;
    panel_area_->load_tab(tab_id);
    panel_area_->set_organize_mode(organize_mode_);
}

void StudioScreen::update_connection_status() {
    int count = 0;
    try {
        count = services_.connected_client_count();
    } catch (...) {
        count = 0;
    }
    status_label_->setText(connection_status_text(count));
}

QString StudioScreen::connection_status() const { return status_label_->text(); }

QRDialog* StudioScreen::open_qr_dialog() {
    if (qr_dialog_) {
        qr_dialog_->raise();
        qr_dialog_->activateWindow();
        return qr_dialog_;
    }
    try {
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

WelcomeDialog* StudioScreen::check_first_run_welcome() {
    if (welcome_dialog_) return welcome_dialog_;
    try {
        if (store::get_setting(WELCOME_SHOWN_SETTING) == std::optional<QString>(u"1"_s)) return nullptr;
    } catch (const std::exception& error) {
        // Without a readable store the flag could not be written either; the welcome waits for next time.
        log_error(u"WELCOME_READ_ERROR"_s, error);
        return nullptr;
    }
    auto* dialog = new WelcomeDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::finished, this, [this, dialog] { on_welcome_closed(dialog->open_qr_requested()); });
    welcome_dialog_ = dialog;
    dialog->open();
    return dialog;
}

void StudioScreen::on_welcome_closed(bool open_qr_requested) {
    // However the dialog was closed, it has been seen.
    try {
        store::set_setting(WELCOME_SHOWN_SETTING, u"1"_s);
    } catch (const std::exception& error) {
        log_error(u"WELCOME_SAVE_ERROR"_s, error);
    }
    if (open_qr_requested) open_qr_dialog();
}

void StudioScreen::apply_theme() {
    setStyleSheet(styles::root());
    content_->setStyleSheet(styles::root());
    title_label_->setStyleSheet(styles::header_label());
    status_frame_->setStyleSheet(styles::status_frame());
    status_label_->setStyleSheet(styles::status_text());
    qr_button_->setStyleSheet(styles::tab_button(false));
    organize_button_->setStyleSheet(styles::organize_button(organize_mode_));
    separator_->setStyleSheet(styles::separator());
    panel_area_->apply_theme();
    update();
    Q_EMIT theme_applied();
}

void StudioScreen::reload_language() {
    set_button_texts();
    update_connection_status();
    apply_theme();
}

void StudioScreen::close_transient_panels_for_window_hide() {
    // A button menu must not stay open without its window.
    if (context_menu_) context_menu_->close();
}

}  // namespace nuvero::ui
