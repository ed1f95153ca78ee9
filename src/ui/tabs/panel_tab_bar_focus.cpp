// The panel tab bar from the keyboard: the active tab is the bar's Tab stop (the first tab of the page
// when the active one is on another page), the arrows and Home/End move between tabs, paging when the
// next tab is on another page, and every control carries an accessible name.

#include "ui/i18n/translate.h"
#include "ui/tabs/panel_tab_bar.h"
#include "ui/tabs/panel_tab_button.h"

#include <QPushButton>

using namespace Qt::StringLiterals;

namespace nuvero::ui {

void PanelTabBar::retranslate() {
    setAccessibleName(t(u"panel.tabs"_s));
    previous_button_->setAccessibleName(t(u"panel.previous_page"_s));
    next_button_->setAccessibleName(t(u"panel.next_page"_s));
    add_button_->setAccessibleName(t(u"panel.add"_s));
    previous_button_->setToolTip(previous_button_->accessibleName());
    next_button_->setToolTip(next_button_->accessibleName());
    add_button_->setToolTip(add_button_->accessibleName());
}

QList<QWidget*> PanelTabBar::focus_chain() const {
    QList<QWidget*> chain{previous_button_};
    for (const PanelTabEntry& entry : tab_buttons_) chain.append(entry.widget);
    chain << next_button_ << add_button_;
    return chain;
}

void PanelTabBar::chain_tab_order() {
    const QList<QWidget*> chain = focus_chain();
    for (qsizetype index = 1; index < chain.size(); ++index)
        QWidget::setTabOrder(chain[index - 1], chain[index]);
}

std::optional<qint64> PanelTabBar::focused_tab_id() const {
    // The window's focus widget is kept while a dialog is open above the window.
    const QWidget* focus = window()->focusWidget();
    if (focus == nullptr) return std::nullopt;
    for (const PanelTabEntry& entry : tab_buttons_) {
        if (entry.widget == focus) return entry.panel_id;
    }
    return std::nullopt;
}

void PanelTabBar::restore_tab_focus(std::optional<qint64> focused_id) {
    if (!focused_id.has_value()) return;
    QWidget* target = tab_widget(*focused_id);
    if (target == nullptr && active_tab_id_.has_value()) target = tab_widget(*active_tab_id_);
    if (target == nullptr && !tab_buttons_.isEmpty()) target = tab_buttons_.first().widget;
    if (target == nullptr) target = add_button_;
    // A tab the layout has not shown yet would not take the focus.
    if (!isHidden()) target->show();
    target->setFocus(Qt::OtherFocusReason);
}

void PanelTabBar::update_tab_stops() {
    bool active_on_page = false;
    for (const PanelTabEntry& entry : tab_buttons_) active_on_page = active_on_page || entry.active;
    for (qsizetype index = 0; index < tab_buttons_.size(); ++index) {
        const PanelTabEntry& entry = tab_buttons_[index];
        entry.widget->set_active(entry.active);
        const bool tab_stop = active_on_page ? entry.active : index == 0;
        entry.widget->setFocusPolicy(tab_stop ? Qt::StrongFocus : Qt::ClickFocus);
    }
}

void PanelTabBar::move_tab_focus(qint64 from_id, GridMove move) {
    const int count = static_cast<int>(visible_tabs_.size());
    const int index = index_of_visible(from_id);
    // One row: up and down stay where they are.
    const int target = grid_move_target(index, count, count, move);
    if (target < 0 || target == index) return;
    const qint64 target_id = visible_tabs_[target].id;
    if (ensure_tab_visible(target_id)) {
        build_tabs();
        apply_theme();
    }
    if (PanelTabButton* tab = tab_widget(target_id)) {
        tab->show();
        tab->setFocus(Qt::TabFocusReason);
    }
}

}  // namespace nuvero::ui
