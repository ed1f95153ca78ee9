#include "ui/tabs/panel_questions.h"

#include "ui/theme/styles.h"
#include "ui/theme/text_fit.h"
#include "ui/theme/title_bar.h"

#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QSignalBlocker>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace nuvero::ui {

void clamp_line_edit_on_edit(QLineEdit* line_edit, NameClamp clamp) {
    if (line_edit == nullptr || !clamp) return;
    // textEdited comes from user edits only, not from setText(), so a name filled in by code is
    // not cut until the first edit. The field is also the context object, so the connection ends
    // with it.
    QObject::connect(line_edit, &QLineEdit::textEdited, line_edit, [line_edit, clamp](const QString& text) {
        const QString clamped = clamp(text);
        if (clamped == text) return;
        // Read before setText(), which moves the cursor to the end. A cursor at 5 with a text cut
        // to 3 characters ends up at 3.
        const int cursor = line_edit->cursorPosition();
        // This silences textChanged as well, so the dialog does not hear of the cut text;
        // ask_panel_name() reads the field for that reason.
        const QSignalBlocker blocker(line_edit);
        line_edit->setText(clamped);
        line_edit->setCursorPosition(std::min(cursor, static_cast<int>(clamped.size())));
    });
}

std::unique_ptr<QInputDialog> make_rename_panel_dialog(QWidget* parent, const QString& current_name,
                                                       int max_length, const NameClamp& clamp) {
    auto dialog = std::make_unique<QInputDialog>(parent);
    dialog->setObjectName(u"RenamePanelDialog"_s);
    dialog->setWindowTitle(u"Renomear painel"_s);
    dialog->setLabelText(u"Nome do painel:"_s);
    dialog->setInputMode(QInputDialog::TextInput);
    dialog->setTextEchoMode(QLineEdit::Normal);
    dialog->setStyleSheet(styles::dialog());
    dialog->setTextValue(current_name);
    if (QLineEdit* field = rename_panel_line_edit(*dialog)) {
        field->setObjectName(u"RenamePanelName"_s);
        field->setMaxLength(std::max(1, max_length));
        clamp_line_edit_on_edit(field, clamp);
    }
    return dialog;
}

QLineEdit* rename_panel_line_edit(const QInputDialog& dialog) {
    return dialog.findChild<QLineEdit*>();
}

std::unique_ptr<QMessageBox> make_delete_panel_box(QWidget* parent, const QString& panel_name) {
    auto box = std::make_unique<QMessageBox>(parent);
    box->setObjectName(u"DeletePanelQuestion"_s);
    box->setIcon(QMessageBox::Warning);
    box->setWindowTitle(u"Excluir painel"_s);
    box->setText(u"Excluir o painel \"%1\"?"_s.arg(panel_name));
    box->setInformativeText(u"Os botões deste painel também serão removidos."_s);
    box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box->setDefaultButton(QMessageBox::No);
    box->setStyleSheet(styles::dialog());
    let_buttons_fit_their_text(box.get());
    return box;
}

std::optional<QString> DialogPanelQuestions::ask_panel_name(QWidget* parent, const QString& current_name,
                                                            int max_length, const NameClamp& clamp) {
    const QPointer<QInputDialog> dialog =
        make_rename_panel_dialog(parent, current_name, max_length, clamp).release();
    apply_dark_title_bar_when_shown(dialog.data());
    const int result = dialog->exec();
    if (dialog.isNull()) return std::nullopt;
    std::optional<QString> answer;
    // The field holds the clamped text even where the dialog's own value lags behind it.
    if (result == QDialog::Accepted) {
        const QLineEdit* field = rename_panel_line_edit(*dialog);
        answer = field != nullptr ? field->text() : dialog->textValue();
    }
    delete dialog.data();
    return answer;
}

bool DialogPanelQuestions::confirm_panel_delete(QWidget* parent, const QString& panel_name) {
    const QPointer<QMessageBox> box = make_delete_panel_box(parent, panel_name).release();
    apply_dark_title_bar_repeatedly(box.data(), MESSAGE_BOX_TITLE_BAR_DELAY_MS);
    const int result = box->exec();
    if (box.isNull()) return false;
    delete box.data();
    // Escape and closing the window give No, the only button with a reject or no role, and so end
    // as false.
    return result == QMessageBox::Yes;
}

}  // namespace nuvero::ui
