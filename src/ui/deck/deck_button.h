#pragma once
// One slot of the deck grid: a fixed 146 × 112 tile that shows "+" for an empty slot, or the button's
// icon and two-line title. It reports left clicks, right clicks and items dropped on it from outside;
// in organize mode it can be dragged onto another slot (the grid handles that drop).

#include "model/records.h"
#include "ui/deck/drag_runner.h"
#include "ui/deck/grid_navigation.h"
#include "ui/deck/keyboard_focus.h"

#include <QFrame>
#include <QPoint>
#include <QString>

#include <optional>

class QLabel;
class QMimeData;

namespace nuvero::ui {

class DeckTitleLabel;

// How a tile is drawn; each look is one style role.
enum class DeckTileLook { normal, pressed, organize, drop_target };

// What the icon region holds.
enum class DeckIconKind { plus, image, text };

class DeckButton : public QFrame {
    Q_OBJECT

public:
    // `button` is a record after normalize_button_state.
    explicit DeckButton(const model::Button& button, QWidget* parent = nullptr);

    const model::Button& button_data() const { return button_; }
    bool is_empty() const { return is_empty_; }
    QString title() const { return title_; }
    QString icon() const { return icon_; }
    DeckIconKind icon_kind() const { return icon_kind_; }
    QLabel* icon_label() const { return icon_label_; }
    // Null for an empty slot.
    DeckTitleLabel* title_label() const { return title_label_; }

    // Styles the frame for its state and its labels; a pressed tile looks normal again.
    void apply_theme();
    void set_organize_mode(bool enabled);
    void set_external_drop_enabled(bool enabled);
    void set_drop_target(bool enabled);
    void set_drag_runner(DragRunner runner);

    // Keyboard and screen readers: the 1-based slot the tile shows (its position until the grid says
    // otherwise), its accessible name (the title, or "Botão vazio N" for an empty slot), and the press
    // and menu that Enter, Space and the menu key (or an assistive tool) ask for. Neither does anything
    // in organize mode.
    void set_slot_number(int number);
    int slot_number() const { return slot_number_; }
    QString accessible_title() const;
    // Reads the accessible name again in the current language.
    void retranslate();
    void press();
    void open_menu();

    bool organize_mode() const { return organize_mode_; }
    bool external_drop_enabled() const { return external_drop_enabled_; }
    bool is_drop_target() const { return drop_target_; }
    bool is_dragging() const { return dragging_; }
    DeckTileLook look() const { return look_; }

Q_SIGNALS:
    void left_clicked(const nuvero::model::Button& button);
    void right_clicked(const nuvero::model::Button& button, const QPoint& global_position);
    void external_dropped(const nuvero::model::Button& button, const QMimeData* mime_data);
    // A tile drag began and ended (the grid waits for the end before it rebuilds its tiles).
    void drag_started(qint64 button_id);
    void drag_finished(qint64 button_id);
    // The keyboard asks to move the focus to another slot.
    void focus_move_requested(nuvero::ui::GridMove move);
    // In organize mode the keyboard asks to carry this button to another slot.
    void reorder_requested(nuvero::ui::GridMove move);
    void focused();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void build_icon();
    // Tells a screen reader how to move the button while organize mode is on.
    void update_accessible_description();
    void apply_text_icon_style();
    void set_look(DeckTileLook look);
    void clear_press_state();
    void start_drag();
    bool takes_external(const QMimeData* mime_data) const;

    model::Button button_;
    bool is_empty_ = true;
    QString title_;
    QString icon_;
    DeckIconKind icon_kind_ = DeckIconKind::plus;
    QLabel* icon_label_ = nullptr;
    DeckTitleLabel* title_label_ = nullptr;

    bool press_inside_ = false;
    std::optional<QPoint> drag_start_point_;
    bool dragging_ = false;
    bool organize_mode_ = false;
    bool drop_target_ = false;
    bool external_drop_enabled_ = true;
    DeckTileLook look_ = DeckTileLook::normal;
    DragRunner run_drag_ = run_move_drag;
    int slot_number_ = 0;
    bool space_down_ = false;
    FocusRingState focus_ring_;
};

}  // namespace nuvero::ui
