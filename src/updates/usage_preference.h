#pragma once
// Whether the user allows usage statistics: the environment can switch them off for good, otherwise the
// stored preference of the about dialog decides (on when never chosen).

#include <QString>

#include <optional>

namespace nuvero::updates {

// Statistics are off when this variable is exactly "1".
inline constexpr char TELEMETRY_DISABLED_ENV_VAR[] = "NUVERO_TELEMETRY_DISABLED";
inline const QString ANALYTICS_ENABLED_SETTING = QStringLiteral("anonymous_usage_stats_enabled");

bool is_usage_analytics_disabled_by_env();

// Reads a stored preference, trimmed and case-insensitive: "0", "no", "off", "false", "disabled" are off;
// anything else, nothing stored included, is on.
bool usage_preference_allows(const std::optional<QString>& stored);

// Off when the environment says so; otherwise the stored preference. A store that cannot be read counts
// as off (nothing is recorded on a guess) and is logged. Never throws.
bool is_usage_analytics_enabled() noexcept;

// Stores "true" or "false". Store failures are thrown as store::StoreError.
void store_usage_analytics_preference(bool enabled);

}  // namespace nuvero::updates
