#include "ui/config/media_config_dialog.h"

#include "model/action_builders.h"
#include "model/action_types.h"
#include "model/icon_templates.h"
#include "model/validation_error.h"
#include "shell/logging.h"
#include "store/button_configuration.h"
#include "store/store_error.h"
#include "ui/config/studio_button_pictures.h"
#include "ui/i18n/translate.h"
#include "ui/theme/app_icon.h"
#include "ui/theme/styles.h"
#include "ui/theme/title_bar.h"

#include <QInputDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace nuvero::ui {

namespace {

constexpr int OPTION_HEIGHT = 38;

QString option_text(const QString& value, const QString& label) {
    const QString icon =
        model::default_icon_for_action(model::ACTION_TYPE_MEDIA_CONTROL, value).value_or(QString());
    return icon.isEmpty() ? label : icon + u"  "_s + label;
}

}  // namespace

MediaConfigDialog::MediaConfigDialog(const model::Button& button_data, std::function<void()> on_saved,
                                     MediaConfigServices services, QWidget* parent)
    : QDialog(parent),
      button_id_(button_data.id),
      on_saved_(std::move(on_saved)),
      services_(std::move(services)) {
    if (!services_.pictures) services_.pictures = std::make_shared<StudioButtonPictures>();
    setObjectName(u"mediaConfigDialog"_s);
    setModal(true);
    setWindowTitle(t(u"media.title"_s));
    apply_app_icon(this);
    resize(360, 500);
    setStyleSheet(styles::dialog());
    apply_dark_title_bar_when_shown(this);

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(12);
    auto* title = new QLabel(t(u"media.title"_s), this);
    title->setObjectName(u"mediaTitleLabel"_s);
    title->setStyleSheet(styles::dialog_title(20));
    layout->addWidget(title);
    auto* prompt = new QLabel(t(u"media.choose_command"_s), this);
    prompt->setObjectName(u"mediaPromptLabel"_s);
    prompt->setWordWrap(true);
    prompt->setStyleSheet(styles::dialog_muted_text(13));
    layout->addWidget(prompt);

    const struct {
        QString value;
        QString label;
    } options[] = {
        {u"play_pause"_s, t(u"media.play_pause"_s)},
        {u"next_track"_s, t(u"media.next_track"_s)},
        {u"previous_track"_s, t(u"media.previous_track"_s)},
        {u"stop"_s, t(u"media.stop"_s)},
        {u"volume_up"_s, t(u"media.volume_up"_s)},
        {u"volume_down"_s, t(u"media.volume_down"_s)},
        {u"mute"_s, t(u"media.mute"_s)},
        {u"set_volume:15"_s, u"Volume 15%"_s},
        {u"set_volume:50"_s, u"Volume 50%"_s},
        {u"set_volume:80"_s, u"Volume 80%"_s},
    };
    bool first = true;
    for (const auto& option : options) {
        auto* button = new QPushButton(option_text(option.value, option.label), this);
        button->setObjectName(u"media_"_s + QString(option.value).replace(u':', u'_'));
        button->setAccessibleName(option.label);
        button->setFixedHeight(OPTION_HEIGHT);
        const QString value = option.value;
        connect(button, &QPushButton::clicked, this, [this, value] { save_media_value(value); });
        layout->addWidget(button);
        if (first) button->setFocus(Qt::OtherFocusReason);
        first = false;
    }
    auto* custom = new QPushButton(t(u"media.custom_volume"_s), this);
    custom->setObjectName(u"mediaCustomVolumeButton"_s);
    auto* output = new QPushButton(t(u"media.audio_output"_s), this);
    output->setObjectName(u"mediaAudioOutputButton"_s);
    for (QPushButton* button : {custom, output}) {
        button->setFixedHeight(OPTION_HEIGHT);
        button->setAccessibleName(button->text());
        layout->addWidget(button);
    }
    connect(custom, &QPushButton::clicked, this, &MediaConfigDialog::ask_custom_volume);
    connect(output, &QPushButton::clicked, this, &MediaConfigDialog::ask_audio_output);
    layout->addStretch(1);
}

void MediaConfigDialog::save_media_value(const QString& value) {
    const bool stored = store_change([&] {
        const model::Action action = model::build_media_control_action(value);
        const QString media_value = action.value.value_or(QString());
        store::configure_button_media_control(
            *services_.pictures, button_id_,
            model::default_name_for_action(model::ACTION_TYPE_MEDIA_CONTROL, media_value).value_or(QString()),
            model::default_icon_for_action(model::ACTION_TYPE_MEDIA_CONTROL, media_value), media_value);
    });
    if (stored) finish_saved();
}

void MediaConfigDialog::ask_custom_volume() {
    auto* input = new QInputDialog(this);
    input->setObjectName(u"mediaCustomVolumeInput"_s);
    input->setAttribute(Qt::WA_DeleteOnClose);
    input->setStyleSheet(styles::dialog());
    input->setWindowTitle(t(u"media.custom_volume_title"_s));
    input->setLabelText(t(u"media.custom_volume_prompt"_s));
    input->setInputMode(QInputDialog::IntInput);
    input->setIntRange(0, 100);
    input->setIntStep(1);
    input->setIntValue(50);
    apply_dark_title_bar_when_shown(input);
    QPointer<QInputDialog> guard(input);
    connect(input, &QInputDialog::accepted, this, [this, guard] {
        if (guard) save_media_value(u"set_volume:%1"_s.arg(guard->intValue()));
    });
    input->open();
}

void MediaConfigDialog::ask_audio_output() {
    auto* picker = new AudioOutputDialog(services_.device_loader, this);
    picker->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<AudioOutputDialog> guard(picker);
    connect(picker, &QDialog::accepted, this, [this, guard] {
        if (!guard) return;
        const std::optional<actions::AudioOutputDevice> device = guard->selected_device();
        if (!device) return;
        const bool stored = store_change([&] {
            store::configure_button_set_audio_output(*services_.pictures, button_id_, device->device_id,
                                                     device->display_name);
        });
        if (stored) finish_saved();
    });
    picker->open();
}

bool MediaConfigDialog::store_change(const std::function<void()>& change) noexcept {
    try {
        change();
        return true;
    } catch (const model::ValidationError& error) {
        shell::print_line(u"[MEDIA_CONFIG] REFUSED="_s + error.message());
    } catch (const store::StoreError& error) {
        shell::print_line(u"[MEDIA_CONFIG] STORE_ERROR="_s + error.message());
    } catch (const std::exception& error) {
        shell::print_line(u"[MEDIA_CONFIG] ERROR="_s + QString::fromUtf8(error.what()));
    } catch (...) {
        shell::print_line(u"[MEDIA_CONFIG] ERROR=unknown"_s);
    }
    return false;
}

void MediaConfigDialog::finish_saved() {
    try {
        if (on_saved_) on_saved_();
    } catch (const std::exception& error) {
        shell::print_line(u"[MEDIA_CONFIG] ON_SAVED_ERROR="_s + QString::fromUtf8(error.what()));
    } catch (...) {
        shell::print_line(u"[MEDIA_CONFIG] ON_SAVED_ERROR=unknown"_s);
    }
    accept();
}

}  // namespace nuvero::ui
