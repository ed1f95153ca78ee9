#pragma once
// The texts the button configuration dialog shows for a button's present state: its automatic name and
// the type / name / detail summary, in the current interface language. No widgets; never throws for any
// stored value.

#include "model/records.h"

#include <QList>
#include <QString>

namespace nuvero::ui {

// Details longer than this keep their end: "..." and the last SUMMARY_TAIL_LENGTH characters.
inline constexpr int SUMMARY_MAX_LENGTH = 72;
inline constexpr int SUMMARY_TAIL_LENGTH = 69;
// Longest name typed in the dialog, and longest inserted text that names its button.
inline constexpr int BUTTON_NAME_MAX_LENGTH = 18;

QString shorten_summary_text(const QString& text);
// Runs of white space (line breaks included) become one space; the ends are trimmed.
QString collapse_white_space(const QString& text);

// At least one valid action, and every valid action a key group or a wait.
bool is_macro_button(const QList<model::Action>& valid_actions);

// The name a button gets when its name field is left blank (empty when there is none). The current
// action is the first valid one.
QString automatic_button_name(const QList<model::Action>& valid_actions);

struct ButtonStateSummary {
    QString type_text;
    QString name_text;
    QString detail_label;
    QString detail_value;

    friend bool operator==(const ButtonStateSummary&, const ButtonStateSummary&) = default;
};

// The summary of a configured button (at least one valid action).
ButtonStateSummary summarize_button_state(const model::Button& button,
                                          const QList<model::Action>& valid_actions);

// A short description of an OBS action's target: the scene, the input, "{scene} → {source}"; the
// Portuguese default name for the others.
QString obs_action_detail(const QString& value);

}  // namespace nuvero::ui
