/*
 * Turns a button's valid actions into two kinds of text: a short automatic name and a longer state
 * summary. Both first test whether the actions form a macro and, if its steps validate, describe
 * all of them; otherwise only the first action counts, and its type selects the wording. The
 * helpers mostly come in pairs, one for the name and one for the detail, which differ in length
 * and in what they return for unknown values. Exceptions from the model code end in plainer text
 * or an empty name and do not reach the caller.
 */
#include "ui/config/button_summary.h"

#include "model/action_builders.h"
#include "model/action_types.h"
#include "model/action_validity.h"
#include "model/key_group.h"
#include "model/macro_steps.h"
#include "model/obs_action_value.h"
#include "model/program_target.h"
#include "ui/i18n/language.h"
#include "ui/i18n/translate.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace nuvero::ui {

namespace {

// Where this is used to pick between two literals, every language other than English gets the
// Portuguese one.
bool is_english() {
    return current_language() == LANGUAGE_EN;
}

QString value_of(const model::Action& action) {
    return action.value.value_or(QString());
}

// The last path component, either slash separating; trailing separators are ignored.
QString last_component(const QString& path) {
    // At least one character is kept, so "C:\Apps\" gives "Apps", while a lone "/" survives the
    // loop and then yields an empty component.
    QString trimmed = path;
    while (trimmed.size() > 1 && (trimmed.endsWith(u'/') || trimmed.endsWith(u'\\'))) trimmed.chop(1);
    const qsizetype slash = std::max(trimmed.lastIndexOf(u'/'), trimmed.lastIndexOf(u'\\'));
    return slash < 0 ? trimmed : trimmed.mid(slash + 1);
}

// The file name without its last extension, or the whole file name when that leaves nothing.
QString file_stem(const QString& path) {
    const QString name = last_component(path);
    // A dot in first position does not start an extension: ".profile" stays whole, and
    // "backup.tar.gz" becomes "backup.tar".
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString stem = dot > 0 ? name.left(dot) : name;
    return stem.isEmpty() ? name : stem;
}

// Steps that cannot be built or validated give no value rather than an exception, which lets both
// callers fall back to describing the first action.
std::optional<QList<model::MacroStep>> macro_steps(const QList<model::Action>& valid_actions) {
    try {
        return model::validate_steps(model::steps_from_actions(valid_actions));
    } catch (...) {
        return std::nullopt;
    }
}

// `shorten` matters only when the value cannot be displayed as a key group: the summary then shows
// the shortened raw value, the name the whole value in upper case.
QString key_group_text(const QString& value, bool shorten) {
    try {
        return model::display_key_group_value(value);
    } catch (...) {
        return shorten ? shorten_summary_text(value) : value.trimmed().toUpper();
    }
}

QString system_action_name(const QString& value) {
    const QString trimmed = value.trimmed();
    if (trimmed == model::SYSTEM_ACTION_LOCK) return t(u"system.lock"_s);
    if (trimmed == model::SYSTEM_ACTION_LOGOFF) return t(u"system.logoff"_s);
    if (trimmed == model::SYSTEM_ACTION_SHUTDOWN) return t(u"system.shutdown"_s);
    return trimmed;
}

// Malformed JSON or a missing key ends as an empty string, since Qt returns empty objects and
// values instead of throwing. Callers test for that and show the generic audio output label.
QString audio_device_name(const QString& value) {
    const QJsonObject record = QJsonDocument::fromJson(value.toUtf8()).object();
    return record.value(model::AUDIO_OUTPUT_DISPLAY_NAME_KEY).toString().trimmed();
}

// The short wording for names. An unknown command gives an empty string here, whereas media_detail
// returns the raw value so that the summary still shows something. For a volume of 40 percent the
// two give "Vol 40%" and "Volume 40%".
QString media_name(const QString& value) {
    if (value == u"play_pause"_s) return u"Play/Pause"_s;
    if (value == u"next_track"_s) return is_english() ? u"Next"_s : u"Próxima"_s;
    if (value == u"previous_track"_s) return is_english() ? u"Previous"_s : u"Anterior"_s;
    if (value == u"stop"_s) return t(u"media.stop"_s);
    if (value == u"volume_up"_s) return u"Volume +"_s;
    if (value == u"volume_down"_s) return u"Volume -"_s;
    if (value == u"mute"_s) return t(u"media.mute"_s);
    if (const auto percent = model::set_volume_percent(value)) return u"Vol %1%"_s.arg(*percent);
    return {};
}

QString media_detail(const QString& value) {
    if (value == u"play_pause"_s) return u"Play/Pause"_s;
    if (value == u"next_track"_s) return t(u"media.next_track"_s);
    if (value == u"previous_track"_s) return t(u"media.previous_track"_s);
    if (value == u"stop"_s) return t(u"media.stop"_s);
    if (value == u"volume_up"_s) return t(u"media.volume_up"_s);
    if (value == u"volume_down"_s) return t(u"media.volume_down"_s);
    if (value == u"mute"_s) return t(u"media.mute"_s);
    if (const auto percent = model::set_volume_percent(value)) return u"Volume %1%"_s.arg(*percent);
    return value;
}

QString program_name(const QString& value) {
    const auto target = model::try_parse_program_target(value);
    if (!target) return file_stem(value.trimmed());
    if (target->target_kind == model::TARGET_KIND_WIN32_PATH) {
        // The shortcut's file name is preferred to the program's own path, so a target reached
        // through "Editor.lnk" is named "Editor" whatever its executable is called.
        const QString source = target->shortcut_path.isEmpty() ? target->path : target->shortcut_path;
        return source.isEmpty() ? QString() : file_stem(source);
    }
    return model::program_target_display_name(target);
}

// Unlike program_name, this shows where the program is: the raw value or the launch key, shortened
// from the front. Packaged apps are the exception and show their display name, or a generic label
// without one.
QString program_detail(const QString& value) {
    const auto target = model::try_parse_program_target(value);
    if (!target) return shorten_summary_text(value);
    if (target->target_kind == model::TARGET_KIND_PACKAGED_APP) {
        return target->display_name.isEmpty() ? t(u"button.action.installed_app"_s) : target->display_name;
    }
    return shorten_summary_text(model::program_target_launch_key(*target));
}

QString type_name_by_type(const model::Action& action) {
    const QString value = value_of(action);
    const QString& type = action.type;
    if (type == model::ACTION_TYPE_OPEN_PROGRAM) return program_name(value);
    if (type == model::ACTION_TYPE_OPEN_FOLDER) {
        const QString name = last_component(value);
        // A path made of a single separator has no last component, so the path itself becomes the
        // name.
        return name.isEmpty() ? value : name;
    }
    if (type == model::ACTION_TYPE_OPEN_FILE) return file_stem(value);
    if (type == model::ACTION_TYPE_OPEN_URL) return model::default_url_button_name(value);
    if (type == model::ACTION_TYPE_INSERT_TEXT) {
        const QString collapsed = collapse_white_space(value);
        // The inserted text doubles as the name only if it fits whole; it is never cut. Length is
        // counted in code points, so an emoji outside the basic plane counts once, not as two
        // UTF-16 units.
        if (collapsed.isEmpty() || model::code_point_count(collapsed) > BUTTON_NAME_MAX_LENGTH)
            return t(u"button.action.insert_text"_s);
        return collapsed;
    }
    // Single shortcuts normally take the macro path in automatic_button_name. This branch serves a
    // shortcut whose steps fail validation or that is followed by actions of other types.
    if (type == model::ACTION_TYPE_KEYBOARD_SHORTCUT) return key_group_text(value, false);
    if (type == model::ACTION_TYPE_MEDIA_CONTROL) return media_name(value);
    if (type == model::ACTION_TYPE_SET_AUDIO_OUTPUT) {
        const QString device = audio_device_name(value);
        if (device.isEmpty()) return t(u"button.action.audio_output"_s);
        return (is_english() ? u"Output: "_s : u"Saída: "_s) + device;
    }
    if (type == model::ACTION_TYPE_SYSTEM_ACTION) return system_action_name(value);
    if (type == model::ACTION_TYPE_OBS_CONTROL)
        return model::obs_action_default_name(value, current_language());
    return {};
}

ButtonStateSummary summary_by_type(const model::Action& action) {
    const QString value = value_of(action);
    const QString& type = action.type;
    ButtonStateSummary summary;
    if (type == model::ACTION_TYPE_OPEN_PROGRAM) {
        summary = {
            t(u"button.action.open_program"_s), {}, t(u"button.detail.destination"_s), program_detail(value)};
    } else if (type == model::ACTION_TYPE_OPEN_FOLDER) {
        summary = {t(u"button.action.open_folder"_s),
                   {},
                   t(u"button.detail.destination"_s),
                   shorten_summary_text(value)};
    } else if (type == model::ACTION_TYPE_OPEN_FILE) {
        summary = {
            t(u"button.action.open_file"_s), {}, t(u"button.detail.file"_s), shorten_summary_text(value)};
    } else if (type == model::ACTION_TYPE_OPEN_URL) {
        summary = {
            t(u"button.action.open_url"_s), {}, t(u"button.detail.site"_s), shorten_summary_text(value)};
    } else if (type == model::ACTION_TYPE_INSERT_TEXT) {
        summary = {t(u"button.action.insert_text"_s),
                   {},
                   t(u"button.detail.text"_s),
                   shorten_summary_text(collapse_white_space(value))};
    } else if (type == model::ACTION_TYPE_KEYBOARD_SHORTCUT) {
        summary = {t(u"button.action.keyboard_shortcut"_s),
                   {},
                   t(u"button.detail.shortcut"_s),
                   key_group_text(value, true)};
    } else if (type == model::ACTION_TYPE_SYSTEM_ACTION) {
        summary = {t(u"button.action.system"_s), {}, t(u"button.detail.action"_s), system_action_name(value)};
    } else if (type == model::ACTION_TYPE_MEDIA_CONTROL) {
        summary = {
            t(u"button.action.media_control"_s), {}, t(u"button.detail.command"_s), media_detail(value)};
    } else if (type == model::ACTION_TYPE_SET_AUDIO_OUTPUT) {
        const QString device = audio_device_name(value);
        summary = {t(u"button.action.audio_output"_s),
                   {},
                   t(u"button.detail.device"_s),
                   device.isEmpty() ? t(u"button.action.audio_output"_s) : device};
    } else if (type == model::ACTION_TYPE_OBS_CONTROL) {
        summary = {t(u"obs.title"_s), {}, t(u"obs.action_label"_s), obs_action_detail(value)};
    } else {
        // Types without wording of their own show their raw identifier as the title. A macro that
        // starts with a delay and fails validation also lands here.
        summary = {type, {}, t(u"button.detail.action"_s), shorten_summary_text(value)};
    }
    return summary;
}

}  // namespace

QString shorten_summary_text(const QString& text) {
    // Counting and cutting in code points keeps surrogate pairs intact. The end of the text is
    // kept because that is where a path names its file; SUMMARY_TAIL_LENGTH must not exceed
    // SUMMARY_MAX_LENGTH, or the start position could become negative.
    const QList<uint> code_points = text.toUcs4();
    if (code_points.size() <= SUMMARY_MAX_LENGTH) return text;
    const QList<uint> tail = code_points.mid(code_points.size() - SUMMARY_TAIL_LENGTH);
    return u"..."_s + QString::fromUcs4(reinterpret_cast<const char32_t*>(tail.constData()), tail.size());
}

QString collapse_white_space(const QString& text) {
    // With Unicode properties on, \s also matches spaces such as the no-break space. Line breaks
    // collapse too, and the final trim removes the single space left at either end.
    static const QRegularExpression runs(u"\\s+"_s, QRegularExpression::UseUnicodePropertiesOption);
    return QString(text).replace(runs, u" "_s).trimmed();
}

// One shortcut alone already counts as a macro, and so does a list of delays only. The shortcut
// card uses the same test in is_macro to decide whether to load the existing steps, so the two
// must change together.
bool is_macro_button(const QList<model::Action>& valid_actions) {
    if (valid_actions.isEmpty()) return false;
    for (const model::Action& action : valid_actions) {
        if (action.type != model::ACTION_TYPE_KEYBOARD_SHORTCUT && action.type != model::ACTION_TYPE_WAIT)
            return false;
    }
    return true;
}

QString automatic_button_name(const QList<model::Action>& valid_actions) {
    if (valid_actions.isEmpty()) return {};
    try {
        if (is_macro_button(valid_actions)) {
            if (const auto steps = macro_steps(valid_actions))
                return model::default_macro_name(*steps, current_language());
        }
        return type_name_by_type(valid_actions.first());
    } catch (...) {
        return {};
    }
}

ButtonStateSummary summarize_button_state(const model::Button& button,
                                          const QList<model::Action>& valid_actions) {
    ButtonStateSummary summary;
    if (!valid_actions.isEmpty()) {
        try {
            const auto steps = is_macro_button(valid_actions) ? macro_steps(valid_actions) : std::nullopt;
            if (steps) {
                QStringList lines;
                // Steps are numbered from 1, one per line. The step text is the last argument
                // inserted, so a percent sign in it is not taken for a placeholder.
                for (qsizetype i = 0; i < steps->size(); ++i)
                    lines.append(
                        u"%1. %2"_s.arg(i + 1).arg(model::display_step(steps->at(i), current_language())));
                summary = {t(u"button.action.keyboard_shortcut"_s),
                           {},
                           t(u"shortcut.configured_steps"_s),
                           lines.join(u'\n')};
            } else {
                summary = summary_by_type(valid_actions.first());
            }
        } catch (...) {
            // The fallback uses just the stored type and value, avoiding the model parsers that
            // may have thrown.
            summary = {valid_actions.first().type,
                       {},
                       t(u"button.detail.action"_s),
                       shorten_summary_text(value_of(valid_actions.first()))};
        }
    }
    // The name is set last because each assignment above replaces the whole summary. Trimming only
    // decides whether there is a name: blanks alone give the generic label, but a real name is
    // shown with its spaces as stored.
    const QString name = button.name.value_or(QString()).trimmed();
    summary.name_text = name.isEmpty() ? t(u"button.generic"_s) : button.name.value_or(QString());
    return summary;
}

QString obs_action_detail(const QString& value) {
    const auto payload = model::parse_obs_action(value);
    if (!payload) return model::obs_action_default_name(value);
    const QString action = payload->value(model::OBS_ACTION_KEY);
    const QString scene = payload->value(model::OBS_SCENE_NAME_KEY);
    if (action == model::OBS_ACTION_SWITCH_SCENE) return scene;
    if (action == model::OBS_ACTION_TOGGLE_INPUT_MUTE) return payload->value(model::OBS_INPUT_NAME_KEY);
    if (action == model::OBS_ACTION_TOGGLE_SOURCE_VISIBILITY) {
        const QString source = payload->value(model::OBS_SOURCE_NAME_KEY);
        // Scene "Game" with source "Camera" reads "Game → Camera". If one is missing the other
        // stands alone, and if both are missing the detail is empty.
        if (!scene.isEmpty() && !source.isEmpty()) return scene + u" → "_s + source;
        return scene.isEmpty() ? source : scene;
    }
    return model::obs_action_default_name(value);
}

}  // namespace nuvero::ui
