#include "ui/config/delay_dialog.h"

#include "model/macro_steps.h"
#include "ui/i18n/translate.h"
#include "ui/theme/app_icon.h"
#include "ui/theme/styles.h"
#include "ui/theme/title_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace nuvero::ui {

DelayDialog::DelayDialog(int milliseconds, QWidget* parent) : QDialog(parent) {
    setObjectName(u"delayDialog"_s);
    setModal(true);
    setWindowTitle(t(u"shortcut.delay"_s));
    apply_app_icon(this);
    resize(360, 220);
    setStyleSheet(styles::dialog());
    apply_dark_title_bar(this);

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(12);

    auto* title = new QLabel(t(u"shortcut.delay"_s), this);
    title->setObjectName(u"delayTitleLabel"_s);
    title->setStyleSheet(styles::dialog_title(19));
    layout->addWidget(title);

    auto* quick_label = new QLabel(t(u"shortcut.quick_delay"_s), this);
    quick_label->setStyleSheet(styles::dialog_muted_text());
    layout->addWidget(quick_label);
    auto* quick_row = new QHBoxLayout();
    for (const int value : {10, 20, 50, 100, 500}) {
        auto* quick = new QPushButton(u"%1 ms"_s.arg(value), this);
        quick->setObjectName(u"quickDelay%1"_s.arg(value));
        quick->setAutoDefault(false);
        connect(quick, &QPushButton::clicked, this, [this, value] {
            spin_box_->setValue(value);
            accept();
        });
        quick_row->addWidget(quick);
    }
    layout->addLayout(quick_row);

    auto* custom_row = new QHBoxLayout();
    auto* custom_label = new QLabel(t(u"shortcut.custom_delay"_s), this);
    spin_box_ = new QSpinBox(this);
    spin_box_->setObjectName(u"delaySpinBox"_s);
    spin_box_->setRange(model::MIN_DELAY_MS, model::MAX_DELAY_MS);
    spin_box_->setValue(std::clamp(milliseconds, model::MIN_DELAY_MS, model::MAX_DELAY_MS));
    spin_box_->setAccessibleName(t(u"shortcut.custom_delay"_s));
    custom_label->setBuddy(spin_box_);
    custom_row->addWidget(custom_label);
    custom_row->addWidget(spin_box_, 1);
    custom_row->addWidget(new QLabel(u"ms"_s, this));
    layout->addLayout(custom_row);
    layout->addStretch(1);

    auto* bottom = new QHBoxLayout();
    bottom->addStretch(1);
    auto* cancel = new QPushButton(t(u"common.cancel"_s), this);
    cancel->setObjectName(u"delayCancelButton"_s);
    cancel->setAutoDefault(false);
    auto* save = new QPushButton(t(u"common.save"_s), this);
    save->setObjectName(u"delaySaveButton"_s);
    save->setDefault(true);
    bottom->addWidget(cancel);
    bottom->addWidget(save);
    layout->addLayout(bottom);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(save, &QPushButton::clicked, this, &QDialog::accept);
    spin_box_->setFocus(Qt::OtherFocusReason);
}

int DelayDialog::milliseconds() const {
    return spin_box_->value();
}

}  // namespace nuvero::ui
