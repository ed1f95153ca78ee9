#pragma once
// The playback devices a set_audio_output action can switch to: the listing the device picker shows,
// finding a stored device again (by its identifier, else by its name when exactly one device bears it),
// and making it the default output.

#include "platform/audio_endpoints.h"

#include <QList>
#include <QString>

#include <optional>
#include <stdexcept>

namespace nuvero::actions {

struct AudioOutputDevice {
    QString device_id;
    QString display_name;
    bool is_default = false;
    friend bool operator==(const AudioOutputDevice&, const AudioOutputDevice&) = default;
};

// How a stored device was found again.
inline const QString RESOLVED_BY_ID = QStringLiteral("id");
inline const QString RESOLVED_BY_NAME = QStringLiteral("name");

struct AudioOutputChangeResult {
    AudioOutputDevice device;  // the device that was made the default
    QString resolved_by;       // RESOLVED_BY_ID or RESOLVED_BY_NAME
};

class AudioDeviceError : public std::runtime_error {
public:
    explicit AudioDeviceError(const QString& message);
    QString message() const;
};
// The wanted device is not among the active playback devices.
class AudioDeviceUnavailableError : public AudioDeviceError {
public:
    using AudioDeviceError::AudioDeviceError;
};
// The audio system could not be asked or refused the change, or this desktop has none.
class AudioDeviceSystemError : public AudioDeviceError {
public:
    using AudioDeviceError::AudioDeviceError;
};

// Every run of white space turned into one space, the ends trimmed.
QString normalize_display_name(const QString& text);

// The endpoints in picker order: identifiers trimmed, names normalised, entries without an identifier or
// a name dropped, a repeated identifier kept only the first time; the default device first, the rest by
// name ignoring letter case, equal names in the audio system's order.
QList<AudioOutputDevice> normalized_audio_output_devices(const QList<platform::AudioEndpoint>& endpoints);

// What the device picker shows: the devices, or why they could not be read.
struct AudioOutputListing {
    QList<AudioOutputDevice> devices;
    std::optional<QString> error;
    bool ok() const { return !error.has_value(); }
};

// The active playback devices in picker order. Never throws. Without an argument it asks the audio
// backend of the installed action environment.
AudioOutputListing list_audio_output_devices();
AudioOutputListing list_audio_output_devices(platform::AudioEndpoints* endpoints);

// Finds the stored device among `devices`: the first device with exactly this (trimmed) identifier, else
// the only device whose name equals the trimmed name ignoring letter case. Throws
// AudioDeviceUnavailableError ("device_id vazio", "dispositivo indisponivel").
AudioOutputChangeResult resolve_audio_output_device(const QString& device_id, const QString& display_name,
                                                    const QList<AudioOutputDevice>& devices);
// The same against the devices listed now; a listing that fails throws AudioDeviceSystemError.
AudioOutputChangeResult resolve_audio_output_device(const QString& device_id, const QString& display_name,
                                                    platform::AudioEndpoints* endpoints);

// Resolves the stored device against a fresh listing and makes the resolved device (under the identifier
// listed now) the default output. Throws AudioDeviceUnavailableError or AudioDeviceSystemError.
AudioOutputChangeResult set_default_audio_output(const QString& device_id, const QString& display_name,
                                                 platform::AudioEndpoints* endpoints);

}  // namespace nuvero::actions
