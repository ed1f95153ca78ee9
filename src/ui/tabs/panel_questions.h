#pragma once
// The questions the tab bar asks: a new name for a panel, and whether to delete one. Their texts are
// fixed Portuguese in both languages. The bar asks through PanelQuestions so a test can answer without
// a modal loop.

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QInputDialog;
class QLineEdit;
class QMessageBox;
class QWidget;

namespace nuvero::ui {

using NameClamp = std::function<QString(const QString& name)>;

class PanelQuestions {
public:
    virtual ~PanelQuestions() = default;
    // The text the user entered, or nothing when cancelled. `max_length` limits the field; `clamp` cuts
    // the text to the tab width after every edit.
    virtual std::optional<QString> ask_panel_name(QWidget* parent, const QString& current_name,
                                                  int max_length, const NameClamp& clamp) = 0;
    // True only for "Yes".
    virtual bool confirm_panel_delete(QWidget* parent, const QString& panel_name) = 0;
};

// After every edit by the user the field's text is cut with `clamp`; when that changes it, the cut text
// is put in without signals and the cursor stays where it was, or at the new end when that is earlier.
void clamp_line_edit_on_edit(QLineEdit* line_edit, NameClamp clamp);

// "Renomear painel" / "Nome do painel:", in text mode, filled with the current name. Not shown yet.
std::unique_ptr<QInputDialog> make_rename_panel_dialog(QWidget* parent, const QString& current_name,
                                                       int max_length, const NameClamp& clamp);
// The dialog's text field.
QLineEdit* rename_panel_line_edit(const QInputDialog& dialog);

// "Excluir painel": the question names the panel; Yes and No, No the default. Not shown yet.
std::unique_ptr<QMessageBox> make_delete_panel_box(QWidget* parent, const QString& panel_name);

// The Studio's answers: the dialogs above, shown modally with a themed title bar.
class DialogPanelQuestions final : public PanelQuestions {
public:
    std::optional<QString> ask_panel_name(QWidget* parent, const QString& current_name, int max_length,
                                          const NameClamp& clamp) override;
    bool confirm_panel_delete(QWidget* parent, const QString& panel_name) override;
};

}  // namespace nuvero::ui
