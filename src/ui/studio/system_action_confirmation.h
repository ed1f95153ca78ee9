#pragma once
// The question the Studio asks before a click runs a button that signs out or shuts down. Its texts are
// fixed Portuguese in both languages.

#include "model/records.h"

#include <QList>
#include <QString>

#include <memory>

class QMessageBox;
class QWidget;

namespace nuvero::ui {

// The system action the question is about: "shutdown" when any valid action of the button shuts down,
// else "logoff". The confirmation covers every action of the press, so the box names the most drastic
// one.
QString confirmation_subject(const QList<model::Action>& actions) noexcept;

// The warning box for `value` ("logoff" asks about signing out, anything else about shutting down), with
// "Cancelar" as the default and escape button. Not shown yet.
std::unique_ptr<QMessageBox> make_system_action_confirmation_box(QWidget* parent, const QString& value);

// Only a click on the confirm button confirms; "Cancelar" and closing the box do not.
bool is_system_action_confirmed(const QMessageBox& box);

// Shows the box modally and waits for the answer.
bool ask_system_action_confirmation(QWidget* parent, const QString& value);

// The three lines written when the user did not confirm.
void log_unconfirmed_system_action(const QString& value);

}  // namespace nuvero::ui
