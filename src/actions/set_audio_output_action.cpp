#include "actions/set_audio_output_action.h"

#include "actions/audio_output_devices.h"
#include "actions/result.h"
#include "model/action_types.h"
#include "model/action_validity.h"
#include "model/value_encoding.h"
#include "shell/logging.h"

#include <QJsonObject>

#include <exception>
#include <optional>

namespace nuvero::actions {

using namespace Qt::StringLiterals;

namespace {

const QString NOT_AVAILABLE = u"O dispositivo de áudio não está disponível neste computador."_s;
const QString NOT_CHANGED = u"Não foi possível alterar a saída de áudio."_s;

struct StoredDevice {
    QString device_id;
    QString display_name;
};

// The two members of a usable value, trimmed; nothing for a value the validity rule rejects.
std::optional<StoredDevice> stored_device(const QString& value) {
    // The validity rule runs before the members are read, because toString() turns a missing or
    // non-text member into an empty string without complaint.
    if (!model::is_set_audio_output_value_valid(value)) return std::nullopt;
    const std::optional<QJsonObject> object = model::parse_json_object(value);
    if (!object) return std::nullopt;
    return StoredDevice{object->value(model::AUDIO_OUTPUT_DEVICE_ID_KEY).toString().trimmed(),
                        object->value(model::AUDIO_OUTPUT_DISPLAY_NAME_KEY).toString().trimmed()};
}

// Both cases share the log line and the message; only the status differs. A value that can never
// work is invalid, while a well-formed one whose device is absent now is failed.
shell::OrderedJson not_available(bool value_unusable) {
    shell::print_error_line(u"[AUDIO_OUTPUT] CHANGE_FAILED reason=not_available"_s);
    return value_unusable ? invalid(NOT_AVAILABLE) : failed(NOT_AVAILABLE);
}

shell::OrderedJson system_error(const QString& error) {
    shell::print_error_line(u"[AUDIO_OUTPUT] CHANGE_FAILED reason=system_error"_s);
    return failed(NOT_CHANGED, error);
}

}  // namespace

shell::OrderedJson execute_set_audio_output(const QString& value, const ActionEnvironment& environment) {
    try {
        shell::print_line(u"[AUDIO_OUTPUT] CHANGE_REQUESTED"_s);
        const std::optional<StoredDevice> device = stored_device(value);
        if (!device) return not_available(true);
        const AudioOutputChangeResult change = set_default_audio_output(
            device->device_id, device->display_name, environment.audio_endpoints.get());
        shell::print_line(u"[AUDIO_OUTPUT] RESOLVED_BY="_s + change.resolved_by);
        shell::print_line(u"[AUDIO_OUTPUT] CHANGE_OK"_s);
        return success(u"Saída de áudio alterada"_s);
    } catch (const AudioDeviceUnavailableError&) {
        return not_available(false);
    } catch (const std::exception& error) {
        return system_error(QString::fromUtf8(error.what()));
    } catch (...) {
        return system_error(u"erro desconhecido"_s);
    }
}

}  // namespace nuvero::actions
