#include "ui/config/audio_output_dialog.h"

#include "shell/logging.h"
#include "ui/i18n/translate.h"
#include "ui/theme/app_icon.h"
#include "ui/theme/styles.h"
#include "ui/theme/title_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace nuvero::ui {

AudioOutputDialog::AudioOutputDialog(AudioDeviceLoader device_loader, QWidget* parent) : QDialog(parent) {
    setObjectName(u"audioOutputDialog"_s);
    setModal(true);
    setWindowTitle(t(u"audio_output.title"_s));
    apply_app_icon(this);
    resize(420, 460);
    setStyleSheet(styles::dialog());
    apply_dark_title_bar_when_shown(this);

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(12);
    auto* title = new QLabel(t(u"audio_output.title"_s), this);
    title->setObjectName(u"audioOutputTitleLabel"_s);
    title->setStyleSheet(styles::dialog_title(20));
    layout->addWidget(title);

    status_ = new QLabel(this);
    status_->setObjectName(u"audioOutputStatusLabel"_s);
    status_->setWordWrap(true);
    status_->setStyleSheet(styles::dialog_muted_text(13));
    layout->addWidget(status_);

    list_ = new QListWidget(this);
    list_->setObjectName(u"audioOutputList"_s);
    list_->setAccessibleName(t(u"audio_output.title"_s));
    status_->setBuddy(list_);
    layout->addWidget(list_, 1);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    select_ = new QPushButton(t(u"common.select"_s), this);
    select_->setObjectName(u"audioOutputSelectButton"_s);
    select_->setFixedHeight(34);
    select_->setDefault(true);
    auto* cancel = new QPushButton(t(u"common.cancel"_s), this);
    cancel->setObjectName(u"audioOutputCancelButton"_s);
    cancel->setFixedHeight(34);
    cancel->setAutoDefault(false);
    buttons->addWidget(select_);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(select_, &QPushButton::clicked, this, &AudioOutputDialog::choose);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(list_, &QListWidget::itemDoubleClicked, this, &AudioOutputDialog::choose);

    load(device_loader ? device_loader : [] { return actions::list_audio_output_devices(); });
    list_->setFocus(Qt::OtherFocusReason);
}

void AudioOutputDialog::load(const AudioDeviceLoader& device_loader) {
    actions::AudioOutputListing listing;
    try {
        listing = device_loader();
    } catch (const std::exception& error) {
        listing = {{}, QString::fromUtf8(error.what())};
    } catch (...) {
        listing = {{}, u"unknown"_s};
    }
    if (!listing.ok()) {
        shell::print_line(u"[AUDIO_OUTPUT] LIST_FAILED="_s + listing.error.value_or(QString()));
        status_->setText(t(u"audio_output.error"_s));
        select_->setEnabled(false);
        return;
    }
    devices_ = listing.devices;
    if (devices_.isEmpty()) {
        status_->setText(t(u"audio_output.none"_s));
        select_->setEnabled(false);
        return;
    }
    status_->setText(t(u"audio_output.choose"_s));
    select_->setEnabled(true);
    for (const actions::AudioOutputDevice& device : std::as_const(devices_)) {
        QString text = device.display_name;
        if (device.is_default) text += u"  "_s + t(u"audio_output.default"_s);
        list_->addItem(text);
    }
    list_->setCurrentRow(0);
}

void AudioOutputDialog::choose() {
    const int row = list_->currentRow();
    if (row < 0 || row >= devices_.size()) {
        auto* box = new QMessageBox(QMessageBox::Information, t(u"audio_output.title"_s),
                                    t(u"audio_output.none"_s), QMessageBox::Ok, this);
        box->setObjectName(u"audioOutputNoneBox"_s);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setStyleSheet(styles::dialog());
        apply_dark_title_bar_repeatedly(box, MESSAGE_BOX_TITLE_BAR_DELAY_MS);
        box->open();
        return;
    }
    selected_device_ = devices_.at(row);
    accept();
}

}  // namespace nuvero::ui
