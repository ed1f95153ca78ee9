#pragma once
// Tries out a text insertion: "Testar" focuses the test area and types the text through the insert-text
// action, on the GUI thread, so the keystrokes land in the area. Nothing is stored and no phone is told.

#include <QDialog>
#include <QString>

#include <functional>

class QPlainTextEdit;

namespace nuvero::ui {

// Types a text into the focused window (the insert-text action).
using TextInserter = std::function<void(const QString& text)>;

// The insert-text action of the actions unit.
TextInserter default_text_inserter();

class InsertTextTestDialog : public QDialog {
    Q_OBJECT

public:
    explicit InsertTextTestDialog(const QString& text, QWidget* parent = nullptr,
                                  TextInserter insert_text = default_text_inserter());

protected:
    void showEvent(QShowEvent* event) override;

private:
    void focus_test_area();
    void run_test();

    QString text_;
    TextInserter insert_text_;
    QPlainTextEdit* test_area_;
};

}  // namespace nuvero::ui
