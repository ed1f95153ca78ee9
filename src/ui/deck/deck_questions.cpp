/*
 * Builds the two message boxes and runs them modally for MessageBoxDeckQuestions. The make
 * functions return a finished box that is not yet shown, so its buttons and texts can be examined
 * without a modal loop. run_box then takes the box over, waits for the user, reads the answer from
 * it and deletes it.
 */
#include "ui/deck/deck_questions.h"

#include "ui/theme/styles.h"
#include "ui/theme/text_fit.h"
#include "ui/theme/title_bar.h"

#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace nuvero::ui {

namespace {

// Set on the button by make_replace_button_box and compared in is_replace_confirmed, so the answer
// depends on neither the button's text nor its position.
const QString REPLACE_BUTTON_NAME = u"ReplaceButtonConfirm"_s;

// Shows a box modally; the parent owns it as well, so it may vanish during the question.
template <typename Answer>
auto run_box(std::unique_ptr<QMessageBox> made, Answer answer) {
    // Released from the unique_ptr because the parent may delete the box while exec() runs its
    // event loop; a unique_ptr would then delete it a second time. The QPointer turns null
    // instead.
    const QPointer<QMessageBox> box = made.release();
    apply_dark_title_bar_repeatedly(box.data(), MESSAGE_BOX_TITLE_BAR_DELAY_MS);
    box->exec();
    // A box that vanished gives a value-initialised answer, which is false for a bool: the button
    // is not replaced. The answer is read before the box is deleted.
    const auto result = box.isNull() ? decltype(answer(*box)){} : answer(*box);
    delete box.data();
    return result;
}

}  // namespace

std::unique_ptr<QMessageBox> make_replace_button_box(QWidget* parent) {
    auto box = std::make_unique<QMessageBox>(parent);
    box->setObjectName(u"ReplaceButtonQuestion"_s);
    box->setIcon(QMessageBox::Question);
    box->setWindowTitle(u"Substituir botão"_s);
    box->setText(u"Substituir a configuração deste botão?"_s);
    box->setStyleSheet(styles::dialog());
    QPushButton* replace = box->addButton(u"Substituir"_s, QMessageBox::AcceptRole);
    replace->setObjectName(REPLACE_BUTTON_NAME);
    QPushButton* cancel = box->addButton(u"Cancelar"_s, QMessageBox::RejectRole);
    cancel->setObjectName(u"ReplaceButtonCancel"_s);
    // With Cancel as default and escape button, a hasty Enter or Esc keeps the button's
    // configuration.
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    let_buttons_fit_their_text(box.get());
    return box;
}

// clickedButton() is null for a box nobody has answered, which counts as no.
bool is_replace_confirmed(const QMessageBox& box) {
    const auto* clicked = box.clickedButton();
    return clicked != nullptr && clicked->objectName() == REPLACE_BUTTON_NAME;
}

std::unique_ptr<QMessageBox> make_incompatible_item_box(QWidget* parent) {
    auto box = std::make_unique<QMessageBox>(parent);
    box->setObjectName(u"IncompatibleItemMessage"_s);
    box->setIcon(QMessageBox::Warning);
    box->setWindowTitle(u"Item não compatível"_s);
    box->setText(u"Não foi possível identificar este item como aplicativo, arquivo ou pasta compatível."_s);
    box->setStyleSheet(styles::dialog());
    QPushButton* understood = box->addButton(u"Entendi"_s, QMessageBox::AcceptRole);
    understood->setObjectName(u"IncompatibleItemOk"_s);
    box->setDefaultButton(understood);
    box->setEscapeButton(understood);
    let_buttons_fit_their_text(box.get());
    return box;
}

bool MessageBoxDeckQuestions::confirm_replace_button(QWidget* parent) {
    return run_box(make_replace_button_box(parent),
                   [](const QMessageBox& box) { return is_replace_confirmed(box); });
}

void MessageBoxDeckQuestions::show_incompatible_item(QWidget* parent) {
    // The returned true is ignored; run_box stores its result in a variable, so the answer can't
    // be void.
    run_box(make_incompatible_item_box(parent), [](const QMessageBox&) { return true; });
}

}  // namespace nuvero::ui
