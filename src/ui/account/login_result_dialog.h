#pragma once
// A small modal message with a title, a text and one button that closes it.

#include <QDialog>

namespace nuvero::ui {

class LoginResultDialog : public QDialog {
    Q_OBJECT

public:
    LoginResultDialog(const QString& title, const QString& message, QWidget* parent = nullptr);
    QString message() const { return message_; }

private:
    QString message_;
};

}  // namespace nuvero::ui
