#pragma once
// The studio screen's line about connected phones.

#include <QString>

namespace nuvero::ui {

inline constexpr int CONNECTION_STATUS_INTERVAL_MS = 1000;

// connection.none for 0 (or a negative count), connection.one for 1, connection.many with the count
// otherwise, in the current language.
QString connection_status_text(int connected_phones);

}  // namespace nuvero::ui
