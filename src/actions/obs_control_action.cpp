#include "actions/obs_control_action.h"

#include "actions/result.h"
#include "model/obs_action_value.h"
#include "obs/obs_errors.h"
#include "shell/logging.h"

using namespace Qt::StringLiterals;

namespace nuvero::actions {

namespace {

void run_command(obs::ObsClient& client, const model::ObsActionPayload& payload) {
    const QString action = payload.value(model::OBS_ACTION_KEY);
    const QString scene = payload.value(model::OBS_SCENE_NAME_KEY);
    if (action == model::OBS_ACTION_TOGGLE_STREAM) {
        client.toggle_stream();
    } else if (action == model::OBS_ACTION_TOGGLE_RECORD) {
        client.toggle_record();
    } else if (action == model::OBS_ACTION_TOGGLE_RECORD_PAUSE) {
        client.toggle_record_pause();
    } else if (action == model::OBS_ACTION_SWITCH_SCENE) {
        client.switch_scene(scene);
    } else if (action == model::OBS_ACTION_TOGGLE_INPUT_MUTE) {
        client.toggle_input_mute(payload.value(model::OBS_INPUT_NAME_KEY));
    } else if (action == model::OBS_ACTION_TOGGLE_SOURCE_VISIBILITY) {
        client.toggle_source_visibility(scene, payload.value(model::OBS_SOURCE_NAME_KEY));
    }
}

struct FailureText {
    QString log_tag;
    QString message;
};

FailureText failure_text(obs::ObsErrorKind kind) {
    switch (kind) {
        case obs::ObsErrorKind::ObjectNotFound:
            return {u"OBJECT_NOT_FOUND"_s,
                    u"A cena, entrada ou fonte configurada nao foi encontrada no OBS."_s};
        case obs::ObsErrorKind::NotFound:
            return {u"NOT_FOUND"_s, u"Abra o OBS Studio para usar esta acao."_s};
        case obs::ObsErrorKind::Authentication:
            return {u"AUTHENTICATION_FAILED"_s,
                    u"Nao foi possivel conectar. Verifique a senha configurada no OBS."_s};
        case obs::ObsErrorKind::IncompatibleProtocol:
            return {u"INCOMPATIBLE_PROTOCOL"_s,
                    u"Esta instalacao do OBS nao e compativel com o controle OBS do Nuvero."_s};
        default:
            return {u"REQUEST_FAILED"_s, u"Falha ao executar comando OBS."_s};
    }
}

}  // namespace

shell::OrderedJson execute_obs_control(const QString& value, const obs::ObsClientFactory& client_factory) {
    const std::optional<model::ObsActionPayload> payload = model::parse_obs_action(value);
    if (!payload) return invalid(u"Acao OBS invalida"_s);
    const QString action = payload->value(model::OBS_ACTION_KEY);
    shell::OrderedJson extra = shell::OrderedJson::object();
    extra.insert(model::OBS_ACTION_KEY, action);
    try {
        std::unique_ptr<obs::ObsClient> client = obs::obs_client_factory_or_default(client_factory)({});
        obs::ObsSession session(*client);
        run_command(*client, *payload);
    } catch (const obs::ObsError& error) {
        const FailureText text = failure_text(obs::obs_error_kind(error));
        shell::print_line(u"[OBS] "_s + text.log_tag + u" action="_s + action);
        return failed(text.message, error.message(), extra);
    } catch (const std::exception& error) {
        shell::print_line(u"[OBS] REQUEST_FAILED action="_s + action);
        return failed(u"Falha ao executar comando OBS."_s, QString::fromUtf8(error.what()), extra);
    } catch (...) {
        shell::print_line(u"[OBS] REQUEST_FAILED action="_s + action);
        return failed(u"Falha ao executar comando OBS."_s, std::nullopt, extra);
    }
    return success(u"Comando OBS executado"_s, extra);
}

}  // namespace nuvero::actions
