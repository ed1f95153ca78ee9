/*
 * Maps a button press to metric keys and decides which keys may be counted. classify_button_press
 * returns no, one or two keys, and the counting code then checks each against the list below. A
 * key newly returned by the mapping therefore has no effect until it is in that list too.
 */
#include "updates/usage_metrics.h"

#include "model/action_types.h"

namespace nuvero::updates {

using namespace Qt::StringLiterals;

const QStringList ALLOWED_USAGE_METRICS = {
    u"action.open_program"_s,
    u"action.open_file"_s,
    u"action.open_folder"_s,
    u"action.open_url"_s,
    u"action.keyboard_shortcut"_s,
    u"action.insert_text"_s,
    u"action.macro"_s,
    u"action.system"_s,
    u"action.media"_s,
    u"media.play_pause"_s,
    u"media.next_track"_s,
    u"media.previous_track"_s,
    u"media.stop"_s,
    u"media.volume_up"_s,
    u"media.volume_down"_s,
    u"media.mute"_s,
    u"media.set_volume"_s,
    u"media.set_audio_output"_s,
    METRIC_STUDIO_STARTED,
    METRIC_PHONE_CONNECTED,
};

bool is_allowed_usage_metric(const QString& key) {
    // The match is exact and case-sensitive: "media.Mute" is not allowed.
    return ALLOWED_USAGE_METRICS.contains(key);
}

bool is_technical_usage_metric(const QString& key) {
    return key == METRIC_STUDIO_STARTED || key == METRIC_PHONE_CONNECTED;
}

QStringList classify_button_press(const QList<model::Action>& actions) {
    QList<model::Action> present;
    for (const model::Action& action : actions) {
        // Left out before the size is tested: an entry without a type next to one that opens a URL
        // counts as "action.open_url", not as a macro.
        if (!action.type.isEmpty()) present.append(action);
    }
    if (present.isEmpty()) return {};
    // Decided before any type is looked at, so two media actions in one press count one
    // "action.macro" and no media key.
    if (present.size() > 1) return {u"action.macro"_s};

    const model::Action& action = present.constFirst();
    const QString value = action.value.value_or(QString());
    if (action.type == model::ACTION_TYPE_OPEN_PROGRAM) return {u"action.open_program"_s};
    if (action.type == model::ACTION_TYPE_OPEN_FILE) return {u"action.open_file"_s};
    if (action.type == model::ACTION_TYPE_OPEN_FOLDER) return {u"action.open_folder"_s};
    if (action.type == model::ACTION_TYPE_OPEN_URL) return {u"action.open_url"_s};
    if (action.type == model::ACTION_TYPE_KEYBOARD_SHORTCUT) return {u"action.keyboard_shortcut"_s};
    if (action.type == model::ACTION_TYPE_INSERT_TEXT) return {u"action.insert_text"_s};
    if (action.type == model::ACTION_TYPE_SYSTEM_ACTION) return {u"action.system"_s};
    if (action.type == model::ACTION_TYPE_SET_AUDIO_OUTPUT)
        return {u"action.media"_s, u"media.set_audio_output"_s};
    if (action.type == model::ACTION_TYPE_MEDIA_CONTROL) {
        // Matched by prefix and answered with a fixed key, so whatever follows the prefix does not
        // get into the statistics.
        if (value.startsWith(model::SET_VOLUME_PREFIX)) return {u"action.media"_s, u"media.set_volume"_s};
        // The key is built from the command: "mute", if valid, gives "media.mute". A valid command
        // without its own entry in ALLOWED_USAGE_METRICS would count only as "action.media".
        if (model::VALID_MEDIA_ACTIONS.contains(value)) return {u"action.media"_s, u"media."_s + value};
    }
    return {};
}

}  // namespace nuvero::updates
