#include "ui/config/insert_text_dialog.h"

#include "model/action_types.h"
#include "model/action_validity.h"
#include "ui/i18n/translate.h"
#include "ui/theme/styles.h"
#include "ui/theme/title_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace nuvero::ui {

namespace {

// Length in UTF-16 units of the first `code_points` code points of `text` (never splits a pair).
qsizetype prefix_length(const QString& text, qsizetype code_points) {
    qsizetype units = 0;
    for (qsizetype counted = 0; counted < code_points && units < text.size(); ++counted) {
        // For "a", an emoji stored as a surrogate pair, then "b", two code points give 1 + 2 = 3
        // units. A surrogate without its partner counts as one code point of one unit.
        const bool pair = text.at(units).isHighSurrogate() && units + 1 < text.size() &&
                          text.at(units + 1).isLowSurrogate();
        units += pair ? 2 : 1;
    }
    return units;
}

}  // namespace

InsertTextDialog::InsertTextDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(u"insertTextDialog"_s);
    setModal(true);
    setWindowTitle(t(u"insert_text.title"_s));
    resize(460, 360);
    setStyleSheet(styles::dialog());

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(12);

    auto* label = new QLabel(t(u"insert_text.label"_s), this);
    label->setObjectName(u"insertTextLabel"_s);
    label->setStyleSheet(styles::dialog_text(14));
    layout->addWidget(label);

    editor_ = new QPlainTextEdit(this);
    editor_->setObjectName(u"insertTextEdit"_s);
    editor_->setPlaceholderText(t(u"insert_text.placeholder"_s));
    layout->addWidget(editor_, 1);

    counter_ = new QLabel(this);
    counter_->setObjectName(u"insertTextCounter"_s);
    counter_->setStyleSheet(styles::dialog_muted_text(12));
    layout->addWidget(counter_);
    // The editor starts empty and its signal is not connected yet, so the first count is written
    // by hand.
    update_counter(0);

    auto* row = new QHBoxLayout();
    row->addStretch(1);
    auto* cancel = new QPushButton(t(u"common.cancel"_s), this);
    cancel->setObjectName(u"insertTextCancelButton"_s);
    cancel->setAutoDefault(false);
    auto* save = new QPushButton(t(u"common.save"_s), this);
    save->setObjectName(u"insertTextSaveButton"_s);
    save->setDefault(true);
    row->addWidget(cancel);
    row->addWidget(save);
    layout->addLayout(row);

    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(save, &QPushButton::clicked, this, &QDialog::accept);
    connect(editor_, &QPlainTextEdit::textChanged, this, &InsertTextDialog::on_text_changed);
}

QString InsertTextDialog::text_value() const {
    return editor_->toPlainText();
}

void InsertTextDialog::on_text_changed() {
    // setPlainText below emits textChanged before it returns and so re-enters this method; the
    // flag ends that inner call at once.
    if (trimming_) return;
    const QString text = editor_->toPlainText();
    const qsizetype count = model::code_point_count(text);
    if (count <= model::INSERT_TEXT_MAX_LENGTH) {
        update_counter(count);
        return;
    }
    trimming_ = true;
    const qsizetype kept = prefix_length(text, model::INSERT_TEXT_MAX_LENGTH);
    // Read before the text is replaced, because setPlainText puts the cursor back at the start. It
    // also clears the undo history.
    const int former_position = editor_->textCursor().position();
    editor_->setPlainText(text.left(kept));
    QTextCursor cursor = editor_->textCursor();
    // The old position may lie beyond the shortened text: with 10 units kept, a cursor at 14 moves
    // to 10, while one at 3 stays at 3.
    cursor.setPosition(static_cast<int>(std::min<qsizetype>(former_position, kept)));
    editor_->setTextCursor(cursor);
    trimming_ = false;
    update_counter(model::code_point_count(editor_->toPlainText()));
}

void InsertTextDialog::update_counter(qsizetype count) {
    counter_->setText(
        t(u"insert_text.counter"_s, {{u"count"_s, QString::number(count)},
                                     {u"limit"_s, QString::number(model::INSERT_TEXT_MAX_LENGTH)}}));
}

void InsertTextDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    apply_dark_title_bar(this);
    editor_->setFocus(Qt::OtherFocusReason);
}

}  // namespace nuvero::ui
