/*
 * Builds, checks and describes macro steps, and converts them to and from a button's actions.
 * Steps are made by the build functions, which hand keys to the key group code and delays to
 * validate_delay_ms; normalize_step sends JSON records and existing steps through the same
 * builders. Writing goes through validate_steps and then actions_from_steps, while
 * steps_from_actions reads the values back. Whole-macro rules, such as needing a key step, are
 * checked only in validate_steps.
 */
#include "model/macro_steps.h"

#include "model/json_text.h"
#include "model/key_group.h"

#include <QJsonArray>

#include <limits>

using namespace Qt::StringLiterals;

namespace nuvero::model {

namespace {

[[noreturn]] void reject(const QString& message) {
    throw MacroValidationError(message);
}

// Used for both writing and reading actions. With a changed text, steps_from_actions would skip
// the actions stored under the old one.
const QString keyboard_shortcut_type = u"keyboard_shortcut"_s;
const QString wait_type = u"wait"_s;

bool is_english(const QString& language) {
    return language == u"en";
}

}  // namespace

int validate_delay_ms(int milliseconds) {
    if (milliseconds < MIN_DELAY_MS || milliseconds > MAX_DELAY_MS) reject(u"delay out of range"_s);
    return milliseconds;
}

int validate_delay_ms(const QString& milliseconds) {
    // Wrapped as JSON so that typed text and JSON values share one conversion.
    return validate_delay_ms(QJsonValue(milliseconds));
}

int validate_delay_ms(const QJsonValue& milliseconds) {
    // Clamped to the int range: anything that far out is out of range either way.
    const auto number = json_text::whole_number(milliseconds, std::numeric_limits<int>::min(),
                                                std::numeric_limits<int>::max());
    if (!number) reject(u"invalid delay"_s);
    // The limits passed to whole_number are what make this cast fit; the real range, 1 to 60000
    // inclusive, is checked by the int overload.
    return validate_delay_ms(static_cast<int>(*number));
}

MacroStep build_key_step(const QStringList& keys) {
    return MacroStep{KEY_STEP_TYPE.toString(), normalize_key_group(keys), 0};
}

MacroStep build_key_step(const QJsonValue& keys) {
    // A record without "keys" arrives as undefined and gets the message for an empty group, not
    // the one for a wrong type.
    if (keys.isUndefined() || keys.isNull()) reject(u"empty key group"_s);
    return MacroStep{KEY_STEP_TYPE.toString(), normalize_key_group(keys), 0};
}

MacroStep build_delay_step(int milliseconds) {
    return MacroStep{DELAY_STEP_TYPE.toString(), {}, validate_delay_ms(milliseconds)};
}

MacroStep build_delay_step(const QJsonValue& milliseconds) {
    return MacroStep{DELAY_STEP_TYPE.toString(), {}, validate_delay_ms(milliseconds)};
}

MacroStep normalize_step(const QJsonValue& step) {
    if (!step.isObject()) reject(u"invalid step"_s);
    const QJsonObject object = step.toObject();
    const QJsonValue type = object.value(u"type"_s);
    // Comparing JSON values means a "type" that is not a string simply matches nothing and ends as
    // an unknown step type.
    if (type == QJsonValue(KEY_STEP_TYPE.toString())) return build_key_step(object.value(u"keys"_s));
    if (type == QJsonValue(DELAY_STEP_TYPE.toString()))
        return build_delay_step(object.value(u"milliseconds"_s));
    reject(u"unknown step type"_s);
}

MacroStep normalize_step(const MacroStep& step) {
    // Rebuilding also resets the field the type does not use: a key step gets 0 milliseconds and a
    // delay step gets no keys. Equal steps then compare equal whatever was left in that field.
    if (step.is_key_step()) return build_key_step(step.keys);
    if (step.is_delay_step()) return build_delay_step(step.milliseconds);
    reject(u"unknown step type"_s);
}

QJsonObject step_to_json(const MacroStep& step) {
    // Nothing is validated here; a step that is not a delay is written with its keys, whatever its
    // type.
    if (step.is_delay_step())
        return QJsonObject{{u"type"_s, step.type}, {u"milliseconds"_s, step.milliseconds}};
    return QJsonObject{{u"type"_s, step.type}, {u"keys"_s, QJsonArray::fromStringList(step.keys)}};
}

QList<MacroStep> validate_steps(const QList<MacroStep>& steps) {
    QList<MacroStep> normalized;
    normalized.reserve(steps.size());
    for (const MacroStep& step : steps) normalized.append(normalize_step(step));
    // Must come before the key step test, because none_of is true for an empty list and would give
    // the wrong message.
    if (normalized.isEmpty()) reject(u"empty macro"_s);
    if (std::none_of(normalized.cbegin(), normalized.cend(),
                     [](const MacroStep& step) { return step.is_key_step(); }))
        reject(u"macro needs a key step"_s);
    return normalized;
}

QList<Action> actions_from_steps(const QList<MacroStep>& steps) {
    QList<Action> actions;
    for (const MacroStep& step : validate_steps(steps)) {
        Action action;
        if (step.is_key_step()) {
            action.type = keyboard_shortcut_type;
            // The value is text for both kinds: the canonical JSON of the group, or the plain
            // number, so a delay of 500 is stored as "500".
            action.value = serialize_key_group(step.keys);
        } else {
            action.type = wait_type;
            action.value = QString::number(step.milliseconds);
        }
        actions.append(action);
    }
    return actions;
}

QList<MacroStep> steps_from_actions(const QList<Action>& actions) {
    QList<MacroStep> steps;
    for (const Action& action : actions) {
        const QJsonValue value = action.value ? QJsonValue(*action.value) : QJsonValue();
        // The parsed keys are already canonical, so the step is filled in directly. validate_steps
        // is not called, so the result may be empty or hold only delays.
        if (action.type == keyboard_shortcut_type)
            steps.append(MacroStep{KEY_STEP_TYPE.toString(), parse_key_group_value(value), 0});
        else if (action.type == wait_type)
            steps.append(build_delay_step(value));
    }
    return steps;
}

QString display_step(const MacroStep& step, const QString& language) {
    // Normalising first means an invalid step throws instead of being shown, for example a delay
    // of 0.
    const MacroStep normalized = normalize_step(step);
    if (normalized.is_key_step()) return display_key_group(normalized.keys);
    // Only the exact text "en" selects English; other values, "en-US" included, get Portuguese.
    return (is_english(language) ? u"Wait "_s : u"Esperar "_s) + QString::number(normalized.milliseconds) +
           u" ms"_s;
}

QString default_macro_name(const QList<MacroStep>& steps, const QString& language) {
    const QList<MacroStep> normalized = validate_steps(steps);
    // A key step followed by a delay already counts as two steps and gets the generic name.
    if (normalized.size() == 1 && normalized.front().is_key_step())
        return display_key_group(normalized.front().keys);
    return is_english(language) ? u"Shortcut / Macro"_s : u"Atalho / Macro"_s;
}

}  // namespace nuvero::model
