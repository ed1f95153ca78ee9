#pragma once
// The shortcut and macro editor: the user clicks keys of an on-screen keyboard to build steps, joins a
// key to an existing step ("Combinar com:"), adds delays, reorders and deletes steps, tries the macro and
// saves it. After it is accepted, `actions()` holds one keyboard_shortcut action per key step and one
// wait action per delay, in order, and `display_name()` the macro's default name.
//
// Every question it asks (the delay dialog, warnings) opens without a nested event loop.

#include "model/macro_steps.h"
#include "model/records.h"

#include <QDialog>
#include <QList>
#include <QMultiHash>
#include <QString>

#include <optional>

class QLabel;
class QPushButton;
class QScrollArea;
class QWidget;

namespace nuvero::ui {

class ShortcutCaptureDialog : public QDialog {
    Q_OBJECT

public:
    // Starts with the steps read back from `actions` (empty when they are not a macro).
    explicit ShortcutCaptureDialog(const QList<model::Action>& actions = {}, QWidget* parent = nullptr);

    const QList<model::MacroStep>& steps() const { return steps_; }
    std::optional<qsizetype> selected_step_index() const { return selected_; }
    bool combine_mode() const { return combine_; }
    // Empty until saved.
    const QList<model::Action>& actions() const { return actions_; }
    std::optional<QString> display_name() const { return display_name_; }
    // Every on-screen key that sends `key_name` (both Shift keys, a digit and its keypad twin).
    QList<QPushButton*> key_buttons(const QString& key_name) const;
    bool test_running() const { return test_running_; }

Q_SIGNALS:
    // A try-out ended; `ok` says every action worked.
    void test_finished(bool ok);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class MessageKind { Normal, Error, Success };

    QWidget* build_sequence_area();
    QWidget* build_keyboard();
    QPushButton* make_button(const QString& object_name, const QString& text);

    void refresh();
    void rebuild_step_row();
    void update_step_controls();
    void update_combine_button();
    std::optional<qsizetype> combine_target() const;
    QString step_label(qsizetype index) const;

    void press_key(const QString& key_name);
    void click_step(qsizetype index);
    void toggle_combine();
    void add_delay();
    void delete_selected();
    void remove_last();
    void clear_steps();
    void move_selected(int direction);
    void test_macro();
    void finish_test(bool ok);
    void save_macro();

    void ask_delay(int start, std::function<void(int)> on_accepted);
    void show_message(const QString& text, MessageKind kind = MessageKind::Normal);
    void show_warning(const QString& text);
    void set_swallowing_keys(bool swallow);
    QString language() const;

    QList<model::MacroStep> steps_;
    std::optional<qsizetype> selected_;
    bool combine_ = false;
    QList<model::Action> actions_;
    std::optional<QString> display_name_;
    QMultiHash<QString, QPushButton*> key_buttons_;
    bool test_running_ = false;
    bool swallowing_keys_ = false;
    int swallow_generation_ = 0;

    QScrollArea* step_scroll_ = nullptr;
    QList<QPushButton*> step_buttons_;
    QPushButton* add_delay_button_ = nullptr;
    QPushButton* combine_button_ = nullptr;
    QPushButton* move_left_button_ = nullptr;
    QPushButton* move_right_button_ = nullptr;
    QPushButton* delete_button_ = nullptr;
    QPushButton* remove_last_button_ = nullptr;
    QPushButton* clear_button_ = nullptr;
    QPushButton* first_key_ = nullptr;
    QPushButton* test_button_ = nullptr;
    QLabel* message_ = nullptr;
};

}  // namespace nuvero::ui
