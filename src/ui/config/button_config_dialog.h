#pragma once
// Where one deck button gets its behaviour. The left side shows the button as it is (preview, name,
// summary) with commands for its icon, a test run and clearing; the right side holds the action cards,
// each of which asks for one kind of action and replaces the button's whole configuration with it.
//
// Every stored change calls `on_saved` (the caller reloads its view) and then the broadcast (the phones
// get a fresh synchronisation). Changing or restoring the icon keeps the dialog open; every other completed
// change closes it. A cancelled input or a change the store refuses leaves everything as it was.

#include "model/records.h"
#include "ui/config/button_config_services.h"

#include <QDialog>
#include <QList>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace nuvero::ui {

class ButtonPreview;

class ButtonConfigDialog : public QDialog {
    Q_OBJECT

public:
    // Reads the button's actions from the store and normalises the record.
    ButtonConfigDialog(const model::Button& button, std::function<void()> on_saved,
                       ButtonConfigServices services = {}, QWidget* parent = nullptr);

private:
    // Layout.
    QWidget* build_left_panel();
    QWidget* build_right_panel();
    QWidget* build_state_summary();
    QPushButton* add_card(const QString& object_name, const QString& text_key, bool available);

    // Left-side commands.
    void update_preview_name(const QString& typed);
    void handle_name_return();
    void save_name();
    void change_icon();
    void restore_icon();
    void test_button();
    void clear_button();

    // Action cards.
    void choose_program();
    void choose_folder();
    void choose_file();
    void enter_url();
    void enter_text();
    void choose_system_action();
    void choose_installed_app();
    void record_shortcut();
    void choose_media_control();
    void configure_obs();
    void store_chosen_path(const std::optional<QString>& path);

    // Runs one store change; a refusal or failure is logged and reported as false, its message in
    // `refusal` when given.
    bool store_change(const std::function<void()>& change, QString* refusal = nullptr) noexcept;
    // on_saved then the broadcast; the returned form outlives the dialog (for the favicon fetch).
    std::function<void()> saved_notifier() const;
    void notify_saved();
    void finish_saved();
    void set_icon(const std::optional<QString>& icon);

    qint64 button_id_;
    QList<model::Action> raw_actions_;
    QList<model::Action> valid_actions_;
    model::Button button_data_;
    std::optional<model::Action> current_action_;
    std::function<void()> on_saved_;
    ButtonConfigServices services_;

    ButtonPreview* preview_ = nullptr;
    QLineEdit* name_edit_ = nullptr;
    QPushButton* save_name_button_ = nullptr;
    QPushButton* open_program_card_ = nullptr;
};

// Runs the dialog modally (the studio screen's opener). When `on_saved` already sends the fresh
// synchronisation itself, pass a `services.broadcast` that does nothing, so the phones get one per change.
void run_button_config_dialog(QWidget* parent, const model::Button& button, std::function<void()> on_saved,
                              ButtonConfigServices services = {});

}  // namespace nuvero::ui
