/*
 * Applies editor actions to a macro's step list and to the set of selected modifiers. Functions
 * copy their input, change the copy and return it, so an exception leaves the caller's data as it
 * was. apply_virtual_key_press is the main path: it toggles a modifier, extends a key step or
 * creates one, with the key group rules enforced by build_key_step.
 */
#include "model/macro_editing.h"

#include "model/key_names.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace nuvero::model {

namespace {

bool is_index_in(const QList<MacroStep>& steps, qsizetype index) {
    return index >= 0 && index < steps.size();
}

bool is_modifier_name(const QString& canonical_name) {
    return std::find(MODIFIER_KEYS.begin(), MODIFIER_KEYS.end(), canonical_name) != MODIFIER_KEYS.end();
}

}  // namespace

QList<MacroStep> replace_step(const QList<MacroStep>& steps, qsizetype index, const MacroStep& new_step) {
    // Normalised before the index is checked, so an invalid step throws even when the index is
    // outside the list.
    const MacroStep normalized = normalize_step(new_step);
    QList<MacroStep> result = steps;
    if (is_index_in(result, index)) result[index] = normalized;
    return result;
}

QList<MacroStep> delete_step(const QList<MacroStep>& steps, qsizetype index) {
    QList<MacroStep> result = steps;
    if (is_index_in(result, index)) result.removeAt(index);
    return result;
}

QList<MacroStep> move_step(const QList<MacroStep>& steps, qsizetype index, int direction) {
    QList<MacroStep> result = steps;
    // Both ends of the swap must exist: moving step 0 by -1 or the last step by +1 returns the
    // list unchanged.
    if ((direction != -1 && direction != 1) || !is_index_in(result, index) ||
        !is_index_in(result, index + direction))
        return result;
    result.swapItemsAt(index, index + direction);
    return result;
}

QStringList toggle_modifier_selection(const QStringList& selected_modifiers, const QString& key) {
    const QString modifier = normalize_key_name(key);
    if (!is_modifier_name(modifier)) throw MacroValidationError(u"key is not a modifier"_s);

    QStringList selected;
    for (const QString& name : selected_modifiers) {
        // Entries that are not modifiers are dropped silently, and aliases become canonical so
        // that contains and removeAll can match them.
        if (is_modifier_key(name)) selected.append(normalize_key_name(name));
    }
    if (selected.contains(modifier))
        selected.removeAll(modifier);
    else
        selected.append(modifier);

    QStringList ordered;
    // Selecting Shift when Win and Ctrl are selected gives Ctrl, Shift, Win. Repeated names also
    // collapse into one.
    for (const QStringView name : MODIFIER_KEYS) {
        if (selected.contains(name)) ordered.append(name.toString());
    }
    return ordered;
}

MacroStep build_virtual_key_step(const QStringList& selected_modifiers, const QString& key) {
    return build_key_step(QStringList(selected_modifiers) << key);
}

VirtualKeyPressResult apply_virtual_key_press(const QList<MacroStep>& steps,
                                              const QStringList& selected_modifiers, const QString& key,
                                              std::optional<qsizetype> replace_index,
                                              bool combine_with_previous) {
    const QString name = normalize_key_name(key);

    // Toggling needs a selection that is not empty. With none, a modifier falls through and
    // becomes a step of its own, or joins an existing step when combining.
    if (is_modifier_name(name) && !selected_modifiers.isEmpty() && !combine_with_previous)
        return {steps, toggle_modifier_selection(selected_modifiers, name), false};

    QList<MacroStep> result = steps;
    if (combine_with_previous) {
        // For an empty list the default is -1, which the range check below turns into the error.
        const qsizetype target = replace_index.value_or(result.size() - 1);
        if (!is_index_in(result, target) || !result[target].is_key_step())
            throw MacroValidationError(u"no key step to combine"_s);
        // Rebuilding the step sorts and checks the group again: adding Ctrl to S gives Ctrl, S,
        // while a repeated key or a sixth one throws. The selected modifiers are not added.
        result[target] = build_key_step(QStringList(result[target].keys) << name);
        return {result, {}, true};
    }

    const MacroStep step = build_virtual_key_step(selected_modifiers, name);
    // An index outside the list does not fail here; the step is appended instead.
    if (replace_index && is_index_in(result, *replace_index))
        result[*replace_index] = step;
    else
        result.append(step);
    // The empty list clears the modifier selection once a step has been made.
    return {result, {}, true};
}

}  // namespace nuvero::model
