#pragma once
// Asks for the text an insert-text button types: a plain-text editor limited to INSERT_TEXT_MAX_LENGTH
// characters (Unicode code points) with a live counter. Typing or pasting past the limit keeps the
// first characters.

#include <QDialog>

class QLabel;
class QPlainTextEdit;

namespace nuvero::ui {

class InsertTextDialog : public QDialog {
    Q_OBJECT

public:
    explicit InsertTextDialog(QWidget* parent = nullptr);

    // The text exactly as entered.
    QString text_value() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void on_text_changed();
    void update_counter(qsizetype count);

    QPlainTextEdit* editor_;
    QLabel* counter_;
    // Set while the dialog shortens its own text, so the change it causes is not handled again.
    bool trimming_ = false;
};

}  // namespace nuvero::ui
