#pragma once
// Tries out a text insertion: "Testar" focuses the test area and types the text through the insert-text
// action, so the keystrokes land in the area. Nothing is stored and no phone is told.
//
// The typing runs on a thread of its own: the keystrokes wait in the window system until the GUI thread
// reads them, and characters missing from the keymap are typed on keys mapped to them only for the moment.
// Typed on the GUI thread, nothing was read until the end, and a key mapped to a second character meanwhile
// turned the first into the second. While it types, the dialog's buttons wait and it does not close.

#include <QDialog>
#include <QString>

#include <functional>

class QPlainTextEdit;
class QPushButton;

namespace nuvero::ui {

// Types a text into the focused window (the insert-text action). Called on a thread of its own.
using TextInserter = std::function<void(const QString& text)>;

// The insert-text action of the actions unit.
TextInserter default_text_inserter();

class InsertTextTestDialog : public QDialog {
    Q_OBJECT

public:
    explicit InsertTextTestDialog(const QString& text, QWidget* parent = nullptr,
                                  TextInserter insert_text = default_text_inserter());

    // True from "Testar" until the text has been typed.
    bool is_typing() const { return typing_; }

public Q_SLOTS:
    void done(int result) override;

Q_SIGNALS:
    void typing_finished();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void focus_test_area();
    void run_test();
    void set_typing(bool typing);

    QString text_;
    TextInserter insert_text_;
    QPlainTextEdit* test_area_;
    QList<QPushButton*> buttons_;
    bool typing_ = false;
};

}  // namespace nuvero::ui
