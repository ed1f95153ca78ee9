/*
 * Turns the stored panels into a row of tab widgets and keeps track of which panel is active and
 * which page is shown. refresh_panel_state reads the store into visible_tabs_, the paging
 * functions pick the part that fits, and build_tabs makes fresh widgets for that part. build_tabs
 * leaves the style sheets alone, so its callers follow it with apply_theme or style_tabs. Clicks,
 * menus, focus moves and drags come back through the signals connected in make_tab. While a tab is
 * dragged, build_tabs only notes that a rebuild is due.
 */
#include "ui/tabs/panel_tab_bar.h"

#include "ui/config/studio_button_pictures.h"

#include "link/phone_link.h"
#include "shell/logging.h"
#include "store/panels.h"
#include "ui/deck/error_description.h"
#include "ui/tabs/panel_names.h"
#include "ui/tabs/panel_tab_button.h"
#include "ui/tabs/panel_tab_constants.h"
#include "ui/tabs/panel_tab_paging.h"
#include "ui/theme/metrics.h"
#include "ui/theme/styles.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QResizeEvent>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace nuvero::ui {

PanelTabBar::PanelTabBar(PanelTabBarHooks hooks, QWidget* parent)
    : QWidget(parent), hooks_(std::move(hooks)) {
    setObjectName(u"PanelTabBar"_s);
    // Empty hooks are filled before anything else, because the calls below already use them: a
    // failed load in refresh_panel_state logs through hooks_.log.
    if (!hooks_.broadcast) hooks_.broadcast = [] { link::broadcast_sync(); };
    if (!hooks_.questions) hooks_.questions = std::make_shared<DialogPanelQuestions>();
    if (!hooks_.run_drag) hooks_.run_drag = run_move_drag;
    if (!hooks_.log) hooks_.log = [](const QString& line) { shell::print_line(line); };
    if (!hooks_.pictures) hooks_.pictures = std::make_shared<StudioButtonPictures>();
    hooks_.obs = with_default_obs_hooks(std::move(hooks_.obs));
    // Follows with_default_obs_hooks so that it copies show_message after the defaults were
    // applied.
    if (!hooks_.show_warning) hooks_.show_warning = hooks_.obs.show_message;

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(PANEL_BAR_SPACING);

    previous_button_ = new QPushButton(u"<"_s, this);
    previous_button_->setObjectName(u"PanelTabPrevious"_s);
    previous_button_->setFixedSize(PANEL_TAB_ARROW_WIDTH, PANEL_TAB_HEIGHT);
    row->addWidget(previous_button_, 0, Qt::AlignTop);

    auto* area = new QWidget(this);
    area->setObjectName(u"PanelTabArea"_s);
    tab_area_ = new QHBoxLayout(area);
    tab_area_->setContentsMargins(0, 0, 0, 0);
    tab_area_->setSpacing(PANEL_TAB_SPACING);
    row->addWidget(area, 1);

    next_button_ = new QPushButton(u">"_s, this);
    next_button_->setObjectName(u"PanelTabNext"_s);
    next_button_->setFixedSize(PANEL_TAB_ARROW_WIDTH, PANEL_TAB_HEIGHT);
    row->addWidget(next_button_, 0, Qt::AlignTop);

    add_button_ = new QPushButton(ADD_PANEL_BUTTON_TEXT, this);
    add_button_->setObjectName(u"AddPanelButton"_s);
    add_button_->setFixedSize(ADD_PANEL_BUTTON_WIDTH, PANEL_TAB_HEIGHT);
    row->addWidget(add_button_, 0, Qt::AlignTop);

    connect(previous_button_, &QPushButton::clicked, this, [this] { show_previous_tab_page(); });
    connect(next_button_, &QPushButton::clicked, this, [this] { show_next_tab_page(); });
    connect(add_button_, &QPushButton::clicked, this, [this] { open_add_panel_menu(); });

    // The order matters: retranslate needs the three buttons, build_tabs needs the panels, and
    // apply_theme styles the tabs just built. refresh_panel_state is called directly because
    // reload_tabs would broadcast.
    retranslate();
    refresh_panel_state();
    build_tabs();
    apply_theme();
}

void PanelTabBar::log(const QString& line) const {
    hooks_.log(line);
}

// Call it only inside a catch block; elsewhere std::current_exception() is null and there is no
// error to describe.
void PanelTabBar::log_error(const QString& tag) {
    const ErrorDescription error = describe_error(std::current_exception());
    log(u"[PANEL] %1=%2: %3"_s.arg(tag, error.type, error.message));
}

// The position counts across all pages, not within the shown one. -1 means the panel is gone or
// lies beyond the first MAX_PANELS.
int PanelTabBar::index_of_visible(qint64 tab_id) const {
    for (qsizetype index = 0; index < visible_tabs_.size(); ++index) {
        if (visible_tabs_[index].id == tab_id) return static_cast<int>(index);
    }
    return -1;
}

// Finds only tabs on the current page: a panel on another page has no widget and gives null, even
// though index_of_visible knows it.
PanelTabButton* PanelTabBar::tab_widget(qint64 tab_id) const {
    for (const PanelTabEntry& entry : tab_buttons_) {
        if (entry.panel_id == tab_id) return entry.widget;
    }
    return nullptr;
}

void PanelTabBar::refresh_panel_state() {
    try {
        tabs_ = store::get_tabs();
    } catch (...) {
        // The panels shown stay as they were.
        log_error(u"LOAD_ERROR"_s);
    }
    // Runs after a failed load too: cutting the list anew from tabs_ drops an order that a drag
    // had only previewed in visible_tabs_.
    visible_tabs_ = tabs_.mid(0, MAX_PANELS);
    if (!active_tab_id_.has_value() || index_of_visible(*active_tab_id_) < 0) {
        active_tab_id_ =
            visible_tabs_.isEmpty() ? std::nullopt : std::optional<qint64>(visible_tabs_.first().id);
    }
}

void PanelTabBar::rebuild_from_store() {
    // A saved drag order would be older than the panels about to be read, and a later cancel would
    // put it back over them.
    panel_drag_original_visible_tabs_.reset();
    refresh_panel_state();
    if (active_tab_id_.has_value()) ensure_tab_visible(*active_tab_id_);
    build_tabs();
    apply_theme();
}

void PanelTabBar::reload_tabs() {
    rebuild_from_store();
    hooks_.broadcast();
    Q_EMIT panels_changed();
}

void PanelTabBar::select_tab(qint64 tab_id) {
    if (index_of_visible(tab_id) < 0) return;
    active_tab_id_ = tab_id;
    // New widgets are needed only when the page moved; otherwise the flags and styles of the
    // existing tabs are enough.
    if (ensure_tab_visible(tab_id)) build_tabs();
    for (PanelTabEntry& entry : tab_buttons_) entry.active = entry.panel_id == tab_id;
    // Sent even when the panel was active already, so delete_panel and create_panel can set
    // active_tab_id_ first and still reach the listeners.
    Q_EMIT panel_selected(tab_id);
    style_tabs();
}

// Resets the numbers only; the tabs on screen change with the next rebuild.
void PanelTabBar::reset_paging() {
    tab_page_start_ = 0;
    current_tab_capacity_.reset();
}

int PanelTabBar::content_width() const {
    if (hooks_.content_width) return hooks_.content_width();
    // Before the first resize event width() is just Qt's default size, so 0 is reported instead of
    // a misleading number.
    return laid_out_ ? width() + 2 * PAGE_MARGIN : 0;
}

int PanelTabBar::visible_tab_capacity() const {
    return panel_tab_capacity(content_width());
}

// Pulls the page start back into range after the list or the width changed, and records the
// capacity that resizeEvent later compares with.
int PanelTabBar::clamp_tab_page_start() {
    const int capacity = visible_tab_capacity();
    tab_page_start_ =
        clamp_panel_page_start(tab_page_start_, static_cast<int>(visible_tabs_.size()), capacity);
    current_tab_capacity_ = capacity;
    return capacity;
}

// Clamps a local copy of the start, so asking for the page changes no state.
QList<model::Panel> PanelTabBar::get_tabs_for_current_page() const {
    const int capacity = visible_tab_capacity();
    const int start =
        clamp_panel_page_start(tab_page_start_, static_cast<int>(visible_tabs_.size()), capacity);
    return visible_tabs_.mid(start, capacity);
}

bool PanelTabBar::ensure_tab_visible(qint64 tab_id) {
    const int index = index_of_visible(tab_id);
    if (index < 0) return false;
    // Remembered before clamping, so a start moved by the clamp alone also returns true. On true
    // the tabs on screen belong to the old page and the caller has to rebuild them.
    const int old_start = tab_page_start_;
    const int capacity = clamp_tab_page_start();
    tab_page_start_ =
        panel_page_start_showing(index, tab_page_start_, static_cast<int>(visible_tabs_.size()), capacity);
    return tab_page_start_ != old_start;
}

void PanelTabBar::update_tab_page_buttons() {
    // The recorded capacity is the one the shown tabs were built with; the width is measured anew
    // only when none is recorded.
    const int capacity = current_tab_capacity_.value_or(visible_tab_capacity());
    const int count = static_cast<int>(visible_tabs_.size());
    previous_button_->setVisible(has_previous_panel_page(tab_page_start_));
    next_button_->setVisible(has_next_panel_page(tab_page_start_, count, capacity));
}

// Paging leaves the active panel alone, so its tab may end up off the page; update_tab_stops then
// makes the page's first tab the Tab stop.
void PanelTabBar::show_previous_tab_page() {
    const int capacity = clamp_tab_page_start();
    tab_page_start_ = previous_panel_page_start(tab_page_start_, capacity);
    build_tabs();
    apply_theme();
}

void PanelTabBar::show_next_tab_page() {
    const int capacity = clamp_tab_page_start();
    tab_page_start_ =
        next_panel_page_start(tab_page_start_, static_cast<int>(visible_tabs_.size()), capacity);
    build_tabs();
    apply_theme();
}

QFont PanelTabBar::tab_font() const {
    return panel_tab_font(font());
}

QString PanelTabBar::clamp_panel_name_to_tab_width(const QString& name) const {
    return ui::clamp_panel_name_to_tab_width(name, tab_font());
}

int PanelTabBar::panel_name_character_limit() const {
    return ui::panel_name_character_limit(tab_font());
}

PanelTabButton* PanelTabBar::make_tab(const model::Panel& panel, bool active) {
    auto* tab = new PanelTabButton(panel.id, tab_area_->parentWidget());
    tab->setFont(tab_font());
    tab->setToolTip(panel.name);
    tab->setText(ui::clamp_panel_name_to_tab_width(panel.name, panel_tab_text_font(font(), active)));
    // A screen reader reads the whole name, not the cut one.
    tab->setAccessibleName(panel.name);
    tab->set_drag_runner(hooks_.run_drag);
    // The lambda copies the id because the click comes long after the list that `panel` refers to
    // is gone.
    const qint64 id = panel.id;
    connect(tab, &QPushButton::clicked, this, [this, id] { select_tab(id); });
    connect(tab, &PanelTabButton::context_menu_requested, this,
            [this](qint64 tab_id, const QPoint& position) { open_tab_context_menu(tab_id, position); });
    connect(tab, &PanelTabButton::focus_move_requested, this,
            [this](qint64 tab_id, GridMove move) { move_tab_focus(tab_id, move); });
    connect(tab, &PanelTabButton::drag_started, this, [this](qint64 tab_id) {
        tab_drag_running_ = true;
        start_panel_tab_drag(tab_id);
    });
    connect(tab, &PanelTabButton::drag_moved_over, this,
            [this](qint64 source, qint64 target) { preview_panel_tab_reorder(source, target); });
    // A drop leaves tab_drag_running_ set, so a rebuild it leads to is only noted. The
    // drag_cancelled handler below clears the flag and carries it out; after a drop its
    // cancel_panel_tab_reorder finds no saved order and does nothing.
    connect(tab, &PanelTabButton::drag_dropped, this, [this](qint64) { finish_panel_tab_reorder(); });
    connect(tab, &PanelTabButton::drag_cancelled, this, [this] {
        // Cleared first, or the build_tabs call below would only postpone itself again.
        tab_drag_running_ = false;
        cancel_panel_tab_reorder();
        if (rebuild_after_drag_) {
            rebuild_after_drag_ = false;
            build_tabs();
            apply_theme();
        }
    });
    return tab;
}

void PanelTabBar::build_tabs() {
    if (tab_drag_running_) {
        // The dragged tab must outlive its drag; the tabs are rebuilt once it is over.
        rebuild_after_drag_ = true;
        return;
    }
    // A tab with the focus is replaced by the new tab of the same panel; meanwhile the bar holds the
    // focus, so it does not wander off through the tabs being removed.
    const std::optional<qint64> focused_id = focused_tab_id();
    if (focused_id.has_value()) setFocus(Qt::OtherFocusReason);
    while (QLayoutItem* item = tab_area_->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            // Deleted later, not now: a rebuild can start from the clicked signal of one of these
            // very tabs. Hiding it keeps the old tab from showing beside the new ones until then.
            widget->deleteLater();
        }
        delete item;
    }
    // The entries point to widgets about to be deleted, so tab_widget must not find them any more.
    tab_buttons_.clear();
    clamp_tab_page_start();
    for (const model::Panel& panel : get_tabs_for_current_page()) {
        const bool active = active_tab_id_ == panel.id;
        PanelTabButton* tab = make_tab(panel, active);
        tab_area_->addWidget(tab, 0, Qt::AlignTop);
        tab_buttons_.append({tab, panel.id, active});
    }
    add_button_->setText(ADD_PANEL_BUTTON_TEXT);
    add_button_->setFixedWidth(ADD_PANEL_BUTTON_WIDTH);
    update_tab_page_buttons();
    tab_area_->addStretch(1);
    // These steps need tab_buttons_ complete, and the focus goes back last, when the focus
    // policies and the order are set.
    update_tab_stops();
    chain_tab_order();
    restore_tab_focus(focused_id);
    Q_EMIT tabs_rebuilt();
}

// Reorders the existing widgets instead of making new ones, so the dragged tab survives. With
// panels 1, 2, 3 on the page and 3 dragged onto 1, visible_tabs_ is 3, 1, 2; the entries are
// sorted by those positions and added to the layout again in that order.
void PanelTabBar::lay_out_tab_widgets() {
    while (QLayoutItem* item = tab_area_->takeAt(0)) delete item;  // the widgets stay
    std::stable_sort(tab_buttons_.begin(), tab_buttons_.end(),
                     [this](const PanelTabEntry& a, const PanelTabEntry& b) {
                         return index_of_visible(a.panel_id) < index_of_visible(b.panel_id);
                     });
    for (const PanelTabEntry& entry : tab_buttons_) tab_area_->addWidget(entry.widget, 0, Qt::AlignTop);
    tab_area_->addStretch(1);
    // Place the tabs now, so the next drag event finds each tab where it is drawn.
    tab_area_->activate();
    chain_tab_order();
    Q_EMIT tabs_rebuilt();
}

void PanelTabBar::set_tab_text(const PanelTabEntry& entry) {
    const int index = index_of_visible(entry.panel_id);
    if (index < 0) return;
    entry.widget->setText(ui::clamp_panel_name_to_tab_width(visible_tabs_[index].name,
                                                            panel_tab_text_font(font(), entry.active)));
}

// Relies on entry.active being up to date: build_tabs and select_tab set it beforehand.
void PanelTabBar::style_tabs() {
    for (const PanelTabEntry& entry : tab_buttons_) {
        entry.widget->setStyleSheet(styles::tab_button(entry.active));
        // The active tab's bold name is wider: it is cut again whenever a tab changes state.
        set_tab_text(entry);
    }
    update_tab_stops();
}

void PanelTabBar::apply_theme() {
    previous_button_->setStyleSheet(styles::tab_arrow_button());
    next_button_->setStyleSheet(styles::tab_arrow_button());
    add_button_->setStyleSheet(styles::tab_button(false));
    style_tabs();
    update();
}

void PanelTabBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Set before the capacity is asked for, since content_width reports 0 without it when no hook
    // gives the width.
    laid_out_ = true;
    // Most resizes end here, because the tabs have a fixed width and only a changed count needs a
    // rebuild. An empty recorded capacity equals no number, so after reset_paging the next resize
    // rebuilds.
    if (visible_tab_capacity() == current_tab_capacity_) return;
    // Brings back the active tab's page, even if the user had paged away from it.
    if (active_tab_id_.has_value()) ensure_tab_visible(*active_tab_id_);
    build_tabs();
    apply_theme();
}

}  // namespace nuvero::ui
