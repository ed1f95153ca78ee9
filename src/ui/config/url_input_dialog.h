#pragma once
// Asks for a web address: a prompt, one line and Cancel / OK.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace nuvero::ui {

class UrlInputDialog : public QDialog {
    Q_OBJECT

public:
    explicit UrlInputDialog(QWidget* parent = nullptr);

    // The line exactly as typed.
    QString textValue() const;
    void setLabelText(const QString& text);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* prompt_;
    QLineEdit* line_;
};

}  // namespace nuvero::ui
