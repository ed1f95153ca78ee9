/*
 * Picks an executor by comparing the action's type text with the known types in turn, and gives
 * back that executor's result record. execute_action is the way in: run_executor makes the choice,
 * and executor_broke turns what is thrown there into a failed record. Nothing is kept between
 * calls; what an executor needs comes from the action, the press or the environment.
 */
#include "actions/dispatch.h"

#include "actions/insert_text_action.h"
#include "actions/keyboard_shortcut_action.h"
#include "actions/media_control_action.h"
#include "actions/obs_control_action.h"
#include "actions/open_file_action.h"
#include "actions/open_folder_action.h"
#include "actions/open_program_action.h"
#include "actions/open_url_action.h"
#include "actions/result.h"
#include "actions/set_audio_output_action.h"
#include "actions/system_action.h"
#include "actions/wait_action.h"
#include "model/action_types.h"
#include "shell/logging.h"

#include <exception>

namespace nuvero::actions {

using namespace Qt::StringLiterals;

namespace {

shell::OrderedJson run_executor(const model::Action& action, const PressContext& press,
                                const ActionEnvironment& environment) {
    const QString& type = action.type;
    // A missing value becomes an empty text, so an executor sees no difference between the two.
    const QString value = action.value.value_or(QString());
    // Borrowed from the environment, which must outlive the call; it is null when no opener was
    // supplied.
    platform::Opener* opener = environment.opener.get();

    if (type == model::ACTION_TYPE_OPEN_PROGRAM) return execute_open_program(value, environment);
    if (type == model::ACTION_TYPE_OPEN_FOLDER) return execute_open_folder(value, opener);
    if (type == model::ACTION_TYPE_OPEN_FILE) return execute_open_file(value, opener);
    if (type == model::ACTION_TYPE_OPEN_URL) return execute_open_url(value, opener);
    if (type == model::ACTION_TYPE_WAIT) return execute_wait(value, environment.sleep);
    if (type == model::ACTION_TYPE_INSERT_TEXT) return execute_insert_text(value, environment);
    if (type == model::ACTION_TYPE_KEYBOARD_SHORTCUT) return execute_keyboard_shortcut(value, environment);
    if (type == model::ACTION_TYPE_MEDIA_CONTROL) return execute_media_control(value, environment);
    if (type == model::ACTION_TYPE_SET_AUDIO_OUTPUT) return execute_set_audio_output(value, environment);
    // The only type that is told who pressed and whether the user already confirmed; the others
    // work from the value and the environment.
    if (type == model::ACTION_TYPE_SYSTEM_ACTION) {
        return execute_system_action(value, press.source, press.confirmed_system_action,
                                     environment.session_control.get());
    }
    if (type == model::ACTION_TYPE_OBS_CONTROL)
        return execute_obs_control(value, environment.obs_client_factory);

    shell::print_error_line(u"Ação desconhecida: "_s + type);
    return invalid(u"Acao desconhecida"_s);
}

shell::OrderedJson executor_broke(const model::Action& action, const QString& error) {
    shell::print_error_line(
        u"Erro ao executar acao %1 (%2): %3"_s.arg(action.type).arg(action.id).arg(error));
    return failed(u"Falha ao executar acao"_s, error);
}

}  // namespace

shell::OrderedJson execute_action(const model::Action& action, const PressContext& press,
                                  const ActionEnvironment& environment) {
    try {
        return run_executor(action, press, environment);
    } catch (const std::exception& error) {
        // An exception thrown by executor_broke itself is not caught by the handler below. It
        // leaves execute_action and reaches run_button, which gives up the remaining actions and
        // answers with one error record.
        return executor_broke(action, QString::fromUtf8(error.what()));
    } catch (...) {
        return executor_broke(action, u"erro desconhecido"_s);
    }
}

}  // namespace nuvero::actions
