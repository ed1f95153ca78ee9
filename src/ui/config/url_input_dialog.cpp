#include "ui/config/url_input_dialog.h"

#include "ui/i18n/translate.h"
#include "ui/theme/styles.h"
#include "ui/theme/title_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace nuvero::ui {

UrlInputDialog::UrlInputDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(u"urlInputDialog"_s);
    setModal(true);
    setWindowTitle(t(u"url.title"_s));
    resize(380, 150);
    setStyleSheet(styles::dialog());

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(12);

    prompt_ = new QLabel(t(u"url.prompt"_s), this);
    prompt_->setObjectName(u"urlPromptLabel"_s);
    prompt_->setStyleSheet(styles::dialog_text(14));
    // Wrapping lets a longer prompt set through setLabelText run over several lines.
    prompt_->setWordWrap(true);
    layout->addWidget(prompt_);

    line_ = new QLineEdit(this);
    line_->setObjectName(u"urlLineEdit"_s);
    line_->setPlaceholderText(t(u"url.placeholder"_s));
    layout->addWidget(line_);

    auto* row = new QHBoxLayout();
    row->addStretch(1);
    auto* cancel = new QPushButton(t(u"common.cancel"_s), this);
    cancel->setObjectName(u"urlCancelButton"_s);
    cancel->setAutoDefault(false);
    auto* ok = new QPushButton(u"OK"_s, this);
    ok->setObjectName(u"urlOkButton"_s);
    // As the default button, OK is pressed by Enter while the cursor is in the line.
    ok->setDefault(true);
    row->addWidget(cancel);
    row->addWidget(ok);
    layout->addLayout(row);

    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

QString UrlInputDialog::textValue() const {
    return line_->text();
}

void UrlInputDialog::setLabelText(const QString& text) {
    prompt_->setText(text);
}

void UrlInputDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    apply_dark_title_bar(this);
    // Set on each show, so the user can type at once even when the dialog is opened again.
    line_->setFocus(Qt::OtherFocusReason);
}

}  // namespace nuvero::ui
