#pragma once
// Editing a macro's step list in the editor. Every operation returns a new list and leaves its input alone;
// an index outside the list leaves the list as it is.

#include "model/macro_steps.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace nuvero::model {

QList<MacroStep> replace_step(const QList<MacroStep>& steps, qsizetype index, const MacroStep& new_step);
QList<MacroStep> delete_step(const QList<MacroStep>& steps, qsizetype index);
// Swaps the step with its neighbour at index + direction (-1 or +1).
QList<MacroStep> move_step(const QList<MacroStep>& steps, qsizetype index, int direction);

// Adds or removes a modifier; the result is in the fixed modifier order. "key is not a modifier".
QStringList toggle_modifier_selection(const QStringList& selected_modifiers, const QString& key);
// A key step of the selected modifiers followed by `key`.
MacroStep build_virtual_key_step(const QStringList& selected_modifiers, const QString& key);

struct VirtualKeyPressResult {
    QList<MacroStep> steps;
    QStringList selected_modifiers;
    bool step_changed = false;  // a step was created or changed
};

// A press on the editor's virtual keyboard: toggles a modifier, extends a step (combine_with_previous: the
// step at replace_index, else the last one) or creates a step (replacing the one at replace_index when
// given).
VirtualKeyPressResult apply_virtual_key_press(const QList<MacroStep>& steps,
                                              const QStringList& selected_modifiers, const QString& key,
                                              std::optional<qsizetype> replace_index = {},
                                              bool combine_with_previous = false);

}  // namespace nuvero::model
