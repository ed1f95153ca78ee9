#pragma once
// Picks the playback device a set_audio_output button switches to. The devices are read while the dialog
// is built; the current default comes first, marked as such.

#include "actions/audio_output_devices.h"

#include <QDialog>
#include <QList>

#include <functional>
#include <optional>

class QLabel;
class QListWidget;
class QPushButton;

namespace nuvero::ui {

// Lists the devices, or says why they could not be read. The default asks the installed audio backend.
using AudioDeviceLoader = std::function<actions::AudioOutputListing()>;

class AudioOutputDialog : public QDialog {
    Q_OBJECT

public:
    explicit AudioOutputDialog(AudioDeviceLoader device_loader = {}, QWidget* parent = nullptr);

    // The chosen device once accepted.
    std::optional<actions::AudioOutputDevice> selected_device() const { return selected_device_; }

private:
    void load(const AudioDeviceLoader& device_loader);
    void choose();

    QList<actions::AudioOutputDevice> devices_;
    std::optional<actions::AudioOutputDevice> selected_device_;
    QLabel* status_ = nullptr;
    QListWidget* list_ = nullptr;
    QPushButton* select_ = nullptr;
};

}  // namespace nuvero::ui
