/*
 * Turns the audio backend's endpoints into a picker list, and uses the same list to find a stored
 * device again and switch the default output to it. Listing and switching both read the backend
 * through listed_devices, which throws when there is no backend or its reply is not ok. The
 * listing functions turn exceptions into an error text, while the resolving and switching ones let
 * them reach the caller. No list is kept between calls.
 */
#include "actions/audio_output_devices.h"

#include "actions/environment.h"

#include <QSet>

#include <algorithm>
#include <exception>

namespace nuvero::actions {

using namespace Qt::StringLiterals;

namespace {

// Said when this desktop has no audio backend at all.
const QString NO_AUDIO_SYSTEM = u"dispositivos de audio indisponiveis neste computador"_s;

// The backend's reason, never an empty text.
QString reason_of(const QString& error) {
    return error.isEmpty() ? u"erro desconhecido"_s : error;
}

QList<AudioOutputDevice> listed_devices(platform::AudioEndpoints* endpoints) {
    if (!endpoints) throw AudioDeviceSystemError(NO_AUDIO_SYSTEM);
    const platform::AudioReply<QList<platform::AudioEndpoint>> reply = endpoints->list_outputs();
    if (!reply.ok()) throw AudioDeviceSystemError(reason_of(reply.error));
    return normalized_audio_output_devices(*reply.value);
}

}  // namespace

AudioDeviceError::AudioDeviceError(const QString& message) : std::runtime_error(message.toStdString()) {}

QString AudioDeviceError::message() const {
    return QString::fromStdString(what());
}

QString normalize_display_name(const QString& text) {
    return text.simplified();
}

QList<AudioOutputDevice> normalized_audio_output_devices(const QList<platform::AudioEndpoint>& endpoints) {
    QList<AudioOutputDevice> devices;
    QSet<QString> seen;
    for (const platform::AudioEndpoint& endpoint : endpoints) {
        AudioOutputDevice device{endpoint.id.trimmed(), normalize_display_name(endpoint.name),
                                 endpoint.is_default};
        // The checks see the cleaned fields, so a name made of blanks counts as missing. An entry
        // dropped for its name does not reserve its identifier: a later entry with the same
        // identifier and a real name is still kept.
        if (device.device_id.isEmpty() || device.display_name.isEmpty() || seen.contains(device.device_id))
            continue;
        seen.insert(device.device_id);
        devices.append(device);
    }
    // With "Zeta" as the default, "beta", "Alpha" and "Zeta" come out as Zeta, Alpha, beta.
    std::stable_sort(devices.begin(), devices.end(),
                     [](const AudioOutputDevice& a, const AudioOutputDevice& b) {
                         if (a.is_default != b.is_default) return a.is_default;
                         return a.display_name.compare(b.display_name, Qt::CaseInsensitive) < 0;
                     });
    return devices;
}

AudioOutputListing list_audio_output_devices() {
    try {
        // This local copy shares ownership of the environment, so the raw endpoints pointer stays
        // valid during the listing even if another thread installs a new environment meanwhile.
        const std::shared_ptr<const ActionEnvironment> environment = current_action_environment();
        return list_audio_output_devices(environment->audio_endpoints.get());
    } catch (const std::exception& error) {
        return {{}, QString::fromUtf8(error.what())};
    } catch (...) {
        return {{}, u"erro desconhecido"_s};
    }
}

AudioOutputListing list_audio_output_devices(platform::AudioEndpoints* endpoints) {
    try {
        return {listed_devices(endpoints), std::nullopt};
    } catch (const std::exception& error) {
        return {{}, QString::fromUtf8(error.what())};
    } catch (...) {
        return {{}, u"erro desconhecido"_s};
    }
}

AudioOutputChangeResult resolve_audio_output_device(const QString& device_id, const QString& display_name,
                                                    const QList<AudioOutputDevice>& devices) {
    const QString wanted_id = device_id.trimmed();
    const QString wanted_name = display_name.trimmed();
    if (wanted_id.isEmpty()) throw AudioDeviceUnavailableError(u"device_id vazio"_s);
    for (const AudioOutputDevice& device : devices) {
        if (device.device_id == wanted_id) return {device, RESOLVED_BY_ID};
    }
    // A device that came back under a new identifier is found by its name, but only when that name is
    // not ambiguous.
    if (!wanted_name.isEmpty()) {
        QList<AudioOutputDevice> named;
        for (const AudioOutputDevice& device : devices) {
            if (device.display_name.compare(wanted_name, Qt::CaseInsensitive) == 0) named.append(device);
        }
        // If "Headset" and "HEADSET" are both listed, a stored "headset" matches two devices and
        // ends in the throw below.
        if (named.size() == 1) return {named.constFirst(), RESOLVED_BY_NAME};
    }
    throw AudioDeviceUnavailableError(u"dispositivo indisponivel"_s);
}

AudioOutputChangeResult resolve_audio_output_device(const QString& device_id, const QString& display_name,
                                                    platform::AudioEndpoints* endpoints) {
    // Checked before the backend is asked, so an empty identifier is reported as an unavailable
    // device even where there is no audio system.
    if (device_id.trimmed().isEmpty()) throw AudioDeviceUnavailableError(u"device_id vazio"_s);
    return resolve_audio_output_device(device_id, display_name, listed_devices(endpoints));
}

AudioOutputChangeResult set_default_audio_output(const QString& device_id, const QString& display_name,
                                                 platform::AudioEndpoints* endpoints) {
    const AudioOutputChangeResult resolved = resolve_audio_output_device(device_id, display_name, endpoints);
    // A null endpoints pointer has already thrown inside the resolve above, so it can be
    // dereferenced here.
    const platform::AudioStatus switched = endpoints->set_default_output(resolved.device.device_id);
    if (!switched.ok()) throw AudioDeviceSystemError(reason_of(switched.error));
    AudioOutputChangeResult result = resolved;
    // The list was read before the switch, so the copied flag still tells the old state and has to
    // be set by hand.
    result.device.is_default = true;
    return result;
}

}  // namespace nuvero::actions
