#include "ui/config/insert_text_test_dialog.h"

#include "actions/insert_text_action.h"
#include "shell/logging.h"
#include "ui/i18n/translate.h"
#include "ui/theme/styles.h"
#include "ui/theme/title_bar.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace nuvero::ui {

TextInserter default_text_inserter() {
    return [](const QString& text) { actions::execute_insert_text(text); };
}

InsertTextTestDialog::InsertTextTestDialog(const QString& text, QWidget* parent, TextInserter insert_text)
    : QDialog(parent),
      text_(text),
      insert_text_(insert_text ? std::move(insert_text) : default_text_inserter()) {
    setObjectName(u"insertTextTestDialog"_s);
    setModal(true);
    setWindowTitle(t(u"insert_text.test_title"_s));
    resize(520, 360);
    setStyleSheet(styles::dialog());

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(12);

    auto* label = new QLabel(t(u"insert_text.test_area"_s), this);
    label->setObjectName(u"insertTextTestLabel"_s);
    label->setStyleSheet(styles::dialog_text(14));
    layout->addWidget(label);

    test_area_ = new QPlainTextEdit(this);
    test_area_->setObjectName(u"insertTextTestArea"_s);
    test_area_->setPlaceholderText(t(u"insert_text.test_placeholder"_s));
    layout->addWidget(test_area_, 1);

    auto* row = new QHBoxLayout();
    auto* test = new QPushButton(t(u"common.test"_s), this);
    test->setObjectName(u"insertTextTestButton"_s);
    test->setAutoDefault(false);
    auto* clear = new QPushButton(t(u"common.clear"_s), this);
    clear->setObjectName(u"insertTextClearButton"_s);
    clear->setAutoDefault(false);
    auto* close = new QPushButton(t(u"common.close"_s), this);
    close->setObjectName(u"insertTextCloseButton"_s);
    close->setAutoDefault(false);
    row->addWidget(test);
    row->addWidget(clear);
    row->addStretch(1);
    row->addWidget(close);
    layout->addLayout(row);
    buttons_ = {test, clear, close};

    connect(test, &QPushButton::clicked, this, &InsertTextTestDialog::run_test);
    connect(clear, &QPushButton::clicked, test_area_, &QPlainTextEdit::clear);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

// Clicking the test button can take the focus away from the area, so it is set again before each
// test. The window is activated first because a widget receives keys only while its window is
// active.
void InsertTextTestDialog::focus_test_area() {
    activateWindow();
    test_area_->setFocus(Qt::OtherFocusReason);
    // Let the window system deliver the focus before any keystroke is sent.
    QCoreApplication::processEvents();
}

void InsertTextTestDialog::set_typing(bool typing) {
    typing_ = typing;
    for (QPushButton* button : std::as_const(buttons_)) button->setEnabled(!typing);
}

void InsertTextTestDialog::run_test() {
    if (typing_) return;
    focus_test_area();
    set_typing(true);
    // The thread owns copies of what it uses: it never touches the dialog.
    QThread* worker = QThread::create([insert_text = insert_text_, text = text_] {
        try {
            insert_text(text);
        } catch (const std::exception& error) {
            shell::print_line(u"[INSERT_TEXT] TEST_ERROR="_s + QString::fromUtf8(error.what()));
        } catch (...) {
            shell::print_line(u"[INSERT_TEXT] TEST_ERROR=unknown"_s);
        }
    });
    worker->setObjectName(u"insertTextTest"_s);
    connect(worker, &QThread::finished, this, [this] {
        set_typing(false);
        Q_EMIT typing_finished();
    });
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
}

void InsertTextTestDialog::done(int result) {
    // Keystrokes still on their way would land in whatever window comes next.
    if (typing_) return;
    QDialog::done(result);
}

void InsertTextTestDialog::closeEvent(QCloseEvent* event) {
    if (typing_) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void InsertTextTestDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    apply_dark_title_bar(this);
    focus_test_area();
}

}  // namespace nuvero::ui
