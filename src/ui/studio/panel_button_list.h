#pragma once
// A plain view of the active panel: one push button per slot, six to a row. It stands in for the deck
// grid and offers the same operations and callbacks, so the studio screen can take either.

#include "model/button_images.h"
#include "model/records.h"

#include <QList>
#include <QPoint>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QGridLayout;
class QPushButton;

namespace nuvero::ui {

using PanelButtonClicked = std::function<void(const model::Button& button)>;
using PanelButtonContext = std::function<void(const model::Button& button, const QPoint& global_position)>;
using PanelButtonsReordered = std::function<void()>;

// Slots a panel shows (and is topped up to when shown).
inline constexpr int PANEL_VIEW_SLOTS = 24;

class PanelButtonList : public QWidget {
    Q_OBJECT

public:
    PanelButtonList(PanelButtonClicked on_click, PanelButtonContext on_context, PanelButtonsReordered on_reordered,
                    int columns, std::shared_ptr<const model::ButtonImages> images, QWidget* parent = nullptr);

    // Shows a panel: tops it up to 24 slots, reads its first 24 slots and their actions, normalises them.
    // A store failure is logged and leaves the view empty.
    void load_tab(qint64 tab_id);
    void reload_current_tab();
    void set_organize_mode(bool enabled);
    void apply_theme();

    std::optional<qint64> current_tab_id() const { return current_tab_id_; }
    // The normalised records shown, in slot order.
    const QList<model::Button>& current_buttons() const { return current_buttons_; }
    // The widget of a shown button, or null.
    QPushButton* button_widget(qint64 button_id) const;

private:
    void clear_tiles();
    QPushButton* make_tile(const model::Button& button);

    PanelButtonClicked on_click_;
    PanelButtonContext on_context_;
    PanelButtonsReordered on_reordered_;
    int columns_;
    std::shared_ptr<const model::ButtonImages> images_;
    QGridLayout* grid_ = nullptr;
    std::optional<qint64> current_tab_id_;
    QList<model::Button> current_buttons_;
    QList<QPushButton*> tiles_;
    bool organize_mode_ = false;
};

}  // namespace nuvero::ui
