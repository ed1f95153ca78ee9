/*
 * Turns the user's choice into an ordered list of button maps, each packed by one helper that
 * writes the OBS action and its fields into the action value text. Fixed buttons come first,
 * optional ones depend on trimmed names, and scenes fill whatever room is left. Nothing is kept
 * between calls.
 */
#include "obs/obs_stream_panel.h"

#include "model/action_types.h"
#include "model/obs_action_value.h"

using namespace Qt::StringLiterals;

namespace nuvero::obs {

namespace {

QVariantMap payload(const QString& name, const QString& obs_action, const QVariantMap& fields = {}) {
    return {{u"name"_s, name},
            {u"action_type"_s, model::ACTION_TYPE_OBS_CONTROL},
            {u"action_value"_s, model::obs_action_value_text(obs_action, fields)}};
}

}  // namespace

QList<QVariantMap> build_obs_stream_panel_buttons(const ObsStreamPanelChoice& choice) {
    const bool english = choice.language == u"en"_s;
    QList<QVariantMap> buttons{
        payload(english ? u"Streaming"_s : u"Transmissão"_s, model::OBS_ACTION_TOGGLE_STREAM),
        payload(english ? u"Recording"_s : u"Gravação"_s, model::OBS_ACTION_TOGGLE_RECORD),
        payload(english ? u"Pause Rec."_s : u"Pausar gravação"_s, model::OBS_ACTION_TOGGLE_RECORD_PAUSE),
    };
    const QString input = choice.input_name.trimmed();
    if (!input.isEmpty())
        buttons.append(payload(english ? u"Mute Audio"_s : u"Mutar áudio"_s,
                               model::OBS_ACTION_TOGGLE_INPUT_MUTE, {{model::OBS_INPUT_NAME_KEY, input}}));
    const QString source_scene = choice.source_scene_name.trimmed();
    const QString source = choice.source_name.trimmed();
    // The action needs both names, so the button is left out when either is blank.
    if (!source_scene.isEmpty() && !source.isEmpty())
        buttons.append(payload(
            english ? u"Show Source"_s : u"Mostrar fonte"_s, model::OBS_ACTION_TOGGLE_SOURCE_VISIBILITY,
            {{model::OBS_SCENE_NAME_KEY, source_scene}, {model::OBS_SOURCE_NAME_KEY, source}}));
    for (const QString& scene_name : choice.scene_names) {
        // The limit counts the buttons already in the list, not just scenes: with an input but no
        // source there are four, so a limit of 6 leaves room for two scenes and a limit of 3 for
        // none.
        if (choice.max_buttons && buttons.size() >= *choice.max_buttons) break;
        const QString scene = scene_name.trimmed();
        if (scene.isEmpty()) continue;
        buttons.append(payload(scene, model::OBS_ACTION_SWITCH_SCENE, {{model::OBS_SCENE_NAME_KEY, scene}}));
    }
    return buttons;
}

}  // namespace nuvero::obs
