/*
 * Shows a title above a wrapping text, with one button that hides the notice again. It is built
 * once and starts hidden; the owner calls show() when it is needed and repeats set_texts or
 * apply_theme after a change of language or theme.
 */
#include "ui/studio/keyboard_permission_notice.h"

#include "ui/i18n/translate.h"
#include "ui/theme/style_sheet.h"
#include "ui/theme/styles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace nuvero::ui {

using namespace Qt::StringLiterals;

KeyboardPermissionNotice::KeyboardPermissionNotice(QWidget* parent) : QFrame(parent) {
    setObjectName(u"KeyboardPermissionNotice"_s);
    setAttribute(Qt::WA_StyledBackground);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 10, 10, 10);

    auto* texts = new QVBoxLayout();
    title_ = new QLabel(this);
    title_->setObjectName(u"KeyboardPermissionTitle"_s);
    text_ = new QLabel(this);
    text_->setObjectName(u"KeyboardPermissionText"_s);
    text_->setWordWrap(true);
    texts->addWidget(title_);
    texts->addWidget(text_);
    row->addLayout(texts, 1);

    dismiss_ = new QPushButton(this);
    dismiss_->setObjectName(u"KeyboardPermissionDismiss"_s);
    dismiss_->setAutoDefault(false);
    // The button only hides the notice and deletes nothing, so the same object can be shown again.
    connect(dismiss_, &QPushButton::clicked, this, &QWidget::hide);
    row->addWidget(dismiss_, 0, Qt::AlignVCenter);

    // Both calls use the labels and the button without a check, so they must follow the creation
    // of all three.
    set_texts();
    apply_theme();
    hide();
}

void KeyboardPermissionNotice::set_texts() {
    title_->setText(t(u"keyboard_permission.title"_s));
    text_->setText(t(u"keyboard_permission.text"_s));
    dismiss_->setText(t(u"common.ok_understood"_s));
    // The accessible name and description are read back from the labels, so a screen reader gets
    // the same words as the screen.
    setAccessibleName(title_->text());
    setAccessibleDescription(text_->text());
}

void KeyboardPermissionNotice::apply_theme() {
    // The selector names this object, so the border and the background stay off the labels and the
    // button inside it.
    setStyleSheet(
        style_sheet(u"#KeyboardPermissionNotice { background-color: {surface}; "
                    u"border: 1px solid {accent}; border-radius: 10px; }"_s));
    title_->setStyleSheet(styles::update_banner_title());
    text_->setStyleSheet(styles::update_banner_notes());
    dismiss_->setStyleSheet(styles::tab_button(false));
}

}  // namespace nuvero::ui
