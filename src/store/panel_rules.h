#pragma once
// Checks applied to panel input before the database is opened. Each raises model::ValidationError with
// the fixed message of the rule.

#include <QString>

namespace nuvero::store {

inline constexpr int PANEL_NAME_MAX_LENGTH = 24;  // Unicode code points, after trimming
inline constexpr int MIN_PANEL_BUTTONS = 1;
inline constexpr int MAX_PANEL_BUTTONS = 24;

// Trims the name, refuses an empty one and keeps at most the first 24 code points.
QString clean_panel_name(const QString& name);

// Refuses a slot count below 1 or above 24; returns it unchanged otherwise.
int check_slot_count(qint64 button_count);

}  // namespace nuvero::store
