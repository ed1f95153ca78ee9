#include "ui/studio/system_action_confirmation.h"

#include "model/action_types.h"
#include "model/action_validity.h"
#include "shell/logging.h"
#include "ui/theme/styles.h"
#include "ui/theme/text_fit.h"
#include "ui/theme/title_bar.h"

#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace nuvero::ui {

using namespace Qt::StringLiterals;

namespace {

const QString CONFIRM_BUTTON_NAME = u"SystemActionConfirmButton"_s;
const QString INFORMATIVE_TEXT =
    u"Programas podem ser fechados e alterações não salvas podem ser perdidas."_s;

struct ConfirmationTexts {
    QString title;
    QString text;
    QString confirm;
};

ConfirmationTexts texts_for(const QString& value) {
    if (value.trimmed() == model::SYSTEM_ACTION_LOGOFF) {
        return {u"Encerrar sessão"_s, u"Encerrar sessão?"_s, u"Encerrar sessão"_s};
    }
    // Any value other than the sign-out one gets the shutdown wording.
    return {u"Desligar computador"_s, u"Desligar o computador?"_s, u"Desligar"_s};
}

}  // namespace

// Shutdown outranks sign-out: for a sign-out followed by a shutdown, the loop first sets logs_off
// and then returns shutdown. With neither present, or on an exception, the answer is also
// shutdown, the graver warning.
QString confirmation_subject(const QList<model::Action>& actions) noexcept {
    try {
        bool logs_off = false;
        for (const model::Action& action : model::get_valid_actions(actions)) {
            if (action.type != model::ACTION_TYPE_SYSTEM_ACTION || !action.value) continue;
            const QString value = action.value->trimmed();
            if (value == model::SYSTEM_ACTION_SHUTDOWN) return model::SYSTEM_ACTION_SHUTDOWN;
            if (value == model::SYSTEM_ACTION_LOGOFF) logs_off = true;
        }
        return logs_off ? model::SYSTEM_ACTION_LOGOFF : model::SYSTEM_ACTION_SHUTDOWN;
    } catch (...) {
        return model::SYSTEM_ACTION_SHUTDOWN;
    }
}

std::unique_ptr<QMessageBox> make_system_action_confirmation_box(QWidget* parent, const QString& value) {
    const ConfirmationTexts texts = texts_for(value);
    auto box = std::make_unique<QMessageBox>(parent);
    box->setObjectName(u"SystemActionConfirmation"_s);
    box->setIcon(QMessageBox::Warning);
    box->setWindowTitle(texts.title);
    box->setText(texts.text);
    box->setInformativeText(INFORMATIVE_TEXT);
    box->setStyleSheet(styles::dialog());
    QPushButton* confirm = box->addButton(texts.confirm, QMessageBox::AcceptRole);
    confirm->setObjectName(CONFIRM_BUTTON_NAME);
    QPushButton* cancel = box->addButton(u"Cancelar"_s, QMessageBox::RejectRole);
    cancel->setObjectName(u"SystemActionCancelButton"_s);
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    // Its own minimum width would cut "Encerrar sessão".
    let_buttons_fit_their_text(box.get());
    return box;
}

bool is_system_action_confirmed(const QMessageBox& box) {
    const auto* clicked = box.clickedButton();
    // Compares the object name, because the visible label differs between the two subjects.
    return clicked != nullptr && clicked->objectName() == CONFIRM_BUTTON_NAME;
}

bool ask_system_action_confirmation(QWidget* parent, const QString& value) {
    // The parent owns the box too; should it go away during the question, the answer is "no".
    const QPointer<QMessageBox> box = make_system_action_confirmation_box(parent, value).release();
    apply_dark_title_bar_repeatedly(box.data(), MESSAGE_BOX_TITLE_BAR_DELAY_MS);
    // With custom buttons the return value of exec is opaque, so the answer is read from the box.
    box->exec();
    if (box.isNull()) return false;
    const bool confirmed = is_system_action_confirmed(*box);
    // Without this, answered boxes would pile up under the parent until it is destroyed.
    delete box.data();
    return confirmed;
}

void log_unconfirmed_system_action(const QString& value) {
    shell::print_line(u"[SYSTEM_ACTION] REQUEST="_s + value.trimmed());
    shell::print_line(u"[SYSTEM_ACTION] SOURCE=studio"_s);
    shell::print_line(u"[SYSTEM_ACTION] CONFIRMED=false"_s);
}

}  // namespace nuvero::ui
