#pragma once
// The panel tab bar of the studio screen: the first 20 panels as a row of fixed-width tabs, paged with
// "<" and ">" when they do not all fit, and "+ Painel" to add one. A click selects a panel
// (panel_selected tells the deck grid to show it); a right click offers renaming and deleting; tabs
// dragged onto each other change the panel order. Every change of the panels reloads the bar and sends
// a fresh sync to the phones.

#include "model/records.h"
#include "store/button_pictures.h"
#include "ui/deck/drag_runner.h"
#include "ui/deck/grid_navigation.h"
#include "ui/obs/obs_ui_hooks.h"
#include "ui/tabs/panel_questions.h"

#include <QFont>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QHBoxLayout;
class QMenu;
class QPushButton;

namespace nuvero::ui {

class PanelTabButton;
class PanelTemplatesDialog;

struct PanelTabBarHooks {
    // None: link::broadcast_sync.
    std::function<void()> broadcast;
    // None: DialogPanelQuestions.
    std::shared_ptr<PanelQuestions> questions;
    // Width of the screen's content, which decides how many tabs fit. None: the bar's own width plus
    // the page margins once it has been laid out.
    std::function<int()> content_width;
    // None: a blocking move drag.
    DragRunner run_drag;
    // None: shell::print_line.
    std::function<void(const QString& line)> log;
    // Pictures of the buttons of panels made from templates. None: StudioButtonPictures.
    std::shared_ptr<const store::ButtonPictures> pictures;
    // The OBS client and message boxes of the OBS stream panel.
    ObsUiHooks obs;
    // None: a warning message box that does not block.
    std::function<void(QWidget* parent, const QString& title, const QString& text)> show_warning;
};

struct PanelTabEntry {
    PanelTabButton* widget = nullptr;
    qint64 panel_id = 0;
    bool active = false;
};

class PanelTabBar : public QWidget {
    Q_OBJECT

public:
    // Reads the panels and builds the tabs; the first visible panel is active. Sends nothing.
    explicit PanelTabBar(PanelTabBarHooks hooks = {}, QWidget* parent = nullptr);

    // Panels and selection
    void refresh_panel_state();
    // Forgets a drag order, refreshes, keeps the active tab on the page, rebuilds, restyles, broadcasts.
    void reload_tabs();
    // A panel that is not visible is ignored; otherwise it becomes active and panel_selected is sent.
    void select_tab(qint64 tab_id);
    // Back to the first page with no remembered capacity (after a restore).
    void reset_paging();
    void apply_theme();
    // Reads the accessible names of the bar and its buttons again in the current language.
    void retranslate();
    // The bar's controls in the order they are drawn, for the screen's Tab order. Of the tabs only
    // the active one is a Tab stop; the arrow keys move between the others.
    QList<QWidget*> focus_chain() const;

    // Paging
    int visible_tab_capacity() const;
    int clamp_tab_page_start();
    QList<model::Panel> get_tabs_for_current_page() const;
    bool ensure_tab_visible(qint64 tab_id);
    void show_previous_tab_page();
    void show_next_tab_page();

    // Editing
    QString clamp_panel_name_to_tab_width(const QString& name) const;
    int panel_name_character_limit() const;
    QMenu* open_tab_context_menu(qint64 tab_id, const QPoint& global_position);
    void rename_panel(qint64 tab_id);
    void delete_panel(qint64 tab_id);
    QMenu* open_add_panel_menu();
    void create_panel();
    QString next_panel_name() const;
    // Templates: the dialog (opened without blocking), then the panel of the chosen template.
    PanelTemplatesDialog* open_panel_templates();
    void create_panel_from_template(const QString& template_id);

    // Dragging tabs
    void start_panel_tab_drag(qint64 tab_id);
    void preview_panel_tab_reorder(qint64 source_id, qint64 target_id);
    void finish_panel_tab_reorder();
    void cancel_panel_tab_reorder();

    const QList<model::Panel>& visible_tabs() const { return visible_tabs_; }
    std::optional<qint64> active_tab_id() const { return active_tab_id_; }
    int tab_page_start() const { return tab_page_start_; }
    std::optional<int> current_tab_capacity() const { return current_tab_capacity_; }
    const QList<PanelTabEntry>& tab_buttons() const { return tab_buttons_; }
    PanelTabButton* tab_widget(qint64 tab_id) const;
    QPushButton* previous_page_button() const { return previous_button_; }
    QPushButton* next_page_button() const { return next_button_; }
    QPushButton* add_panel_button() const { return add_button_; }
    bool drag_order_saved() const { return panel_drag_original_visible_tabs_.has_value(); }

Q_SIGNALS:
    // The deck grid should show this panel.
    void panel_selected(qint64 tab_id);
    // The panels were changed and reloaded, and the phones were asked to sync.
    void panels_changed();
    // The tab widgets were built or laid out again (their place in the Tab order is new).
    void tabs_rebuilt();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void build_tabs();
    void lay_out_tab_widgets();
    void update_tab_page_buttons();
    void style_tabs();
    // Keyboard focus (panel_tab_bar_focus.cpp)
    std::optional<qint64> focused_tab_id() const;
    void restore_tab_focus(std::optional<qint64> focused_id);
    void update_tab_stops();
    void chain_tab_order();
    void move_tab_focus(qint64 from_id, GridMove move);
    PanelTabButton* make_tab(const model::Panel& panel, bool active);
    // The panel's name cut to the tab in the font it is drawn in (bold while active).
    void set_tab_text(const PanelTabEntry& entry);
    QFont tab_font() const;
    int content_width() const;
    int index_of_visible(qint64 tab_id) const;
    void log(const QString& line) const;
    // Logs the error being handled as "[PANEL] {tag}={type}: {message}".
    void log_error(const QString& tag);
    // The bar as the store has it, without a broadcast (after a failed edit).
    void rebuild_from_store();
    // Checks the OBS connection, asks for the OBS targets, then stores the panel.
    void start_obs_stream_panel();
    void store_template_panel(const QString& base_name, const QList<QVariantMap>& buttons,
                              const QString& error_tag);

    PanelTabBarHooks hooks_;
    QList<model::Panel> tabs_;
    QList<model::Panel> visible_tabs_;
    std::optional<qint64> active_tab_id_;
    QList<PanelTabEntry> tab_buttons_;
    int tab_page_start_ = 0;
    std::optional<int> current_tab_capacity_;
    std::optional<QList<model::Panel>> panel_drag_original_visible_tabs_;
    bool laid_out_ = false;
    // A tab drag is running; rebuilding the tabs waits until it is over.
    bool tab_drag_running_ = false;
    bool rebuild_after_drag_ = false;

    QHBoxLayout* tab_area_ = nullptr;
    QPushButton* previous_button_ = nullptr;
    QPushButton* next_button_ = nullptr;
    QPushButton* add_button_ = nullptr;
};

}  // namespace nuvero::ui
