#pragma once
// Configures a button for a media key, a volume or an audio output. Picking one stores the button at
// once with that single action, calls `on_saved` and accepts; the custom volume and the output picker
// ask first, and cancelling them leaves this dialog open.

#include "model/records.h"
#include "store/button_pictures.h"
#include "ui/config/audio_output_dialog.h"

#include <QDialog>

#include <functional>
#include <memory>

namespace nuvero::ui {

struct MediaConfigServices {
    // Default: StudioButtonPictures.
    std::shared_ptr<const store::ButtonPictures> pictures;
    // Default: the installed audio backend's devices.
    AudioDeviceLoader device_loader;
};

class MediaConfigDialog : public QDialog {
    Q_OBJECT

public:
    MediaConfigDialog(const model::Button& button_data, std::function<void()> on_saved,
                      MediaConfigServices services = {}, QWidget* parent = nullptr);

private:
    void save_media_value(const QString& value);
    void ask_custom_volume();
    void ask_audio_output();
    bool store_change(const std::function<void()>& change) noexcept;
    void finish_saved();

    qint64 button_id_;
    std::function<void()> on_saved_;
    MediaConfigServices services_;
};

}  // namespace nuvero::ui
