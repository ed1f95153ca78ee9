#pragma once
// Macro steps: a keyboard macro is a list of key steps (a key group) and delay steps, stored as a button's
// actions, one keyboard_shortcut per key step and one wait per delay. Rejections throw MacroValidationError.

#include "model/key_group.h"
#include "model/macro_validation_error.h"
#include "model/records.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace nuvero::model {

inline constexpr QStringView DELAY_STEP_TYPE = u"delay";
inline constexpr int MIN_DELAY_MS = 1;
inline constexpr int MAX_DELAY_MS = 60000;

// A key step has `type` "keys" and its canonical `keys`; a delay step has `type` "delay" and `milliseconds`.
struct MacroStep {
    QString type;
    QStringList keys;
    int milliseconds = 0;

    bool is_key_step() const { return type == KEY_STEP_TYPE; }
    bool is_delay_step() const { return type == DELAY_STEP_TYPE; }

    friend bool operator==(const MacroStep&, const MacroStep&) = default;
};

// The delay as a whole number of milliseconds: "invalid delay", "delay out of range".
int validate_delay_ms(int milliseconds);
int validate_delay_ms(const QString& milliseconds);
int validate_delay_ms(const QJsonValue& milliseconds);

MacroStep build_key_step(const QStringList& keys);
MacroStep build_key_step(const QJsonValue& keys);
MacroStep build_delay_step(int milliseconds);
MacroStep build_delay_step(const QJsonValue& milliseconds);

// A step record from JSON ({"type":"keys","keys":[...]} or {"type":"delay","milliseconds":500}) or an
// existing step, normalised: "invalid step", "unknown step type" and the key and delay messages.
MacroStep normalize_step(const QJsonValue& step);
MacroStep normalize_step(const MacroStep& step);
QJsonObject step_to_json(const MacroStep& step);

// All steps normalised; "empty macro" for none, "macro needs a key step" without a key step.
QList<MacroStep> validate_steps(const QList<MacroStep>& steps);

// keyboard_shortcut actions for key steps, wait actions for delays (id and position left at 0).
QList<Action> actions_from_steps(const QList<MacroStep>& steps);
// The reverse; actions of other types are skipped, an unreadable value is rejected.
QList<MacroStep> steps_from_actions(const QList<Action>& actions);

// "Ctrl + C", "Esperar 500 ms" / "Wait 500 ms". `language` is "pt-BR" (default) or "en".
QString display_step(const MacroStep& step, const QString& language = QStringLiteral("pt-BR"));
// The keys of a macro made of one key step only, else "Atalho / Macro" / "Shortcut / Macro".
QString default_macro_name(const QList<MacroStep>& steps, const QString& language = QStringLiteral("pt-BR"));

}  // namespace nuvero::model
