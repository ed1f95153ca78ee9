#pragma once
// Schema creation and the first-run content of the store.

#include <QString>

namespace nuvero::store {

inline const QString DEFAULT_PANEL_NAME = QStringLiteral("Meu painel");
inline constexpr int DEFAULT_PANEL_BUTTON_COUNT = 6;

// Creates the five tables (and the lookup indexes) when missing; existing tables and data are kept.
void init_database();

// On a store without panels: sets "theme" to "light" and adds "Meu painel" with six empty slots.
// A store that already has a panel is left exactly as it is.
void seed_default_data();

}  // namespace nuvero::store
