#pragma once
// The usage state file (data folder / usage_analytics.json): the installation's analytics secret, the
// counts not yet batched per month, and the batches not yet confirmed by the backend. It is written as
// compact ASCII JSON with sorted keys, under a temporary name first and then renamed into place, and only
// its owner may read it.

#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QtGlobal>

namespace nuvero::updates {

inline constexpr int USAGE_SCHEMA_VERSION = 1;
inline const QString USAGE_ANALYTICS_STATE_FILE_NAME = QStringLiteral("usage_analytics.json");
inline const QString USAGE_PLATFORM = QStringLiteral("linux");

// Metric key -> count.
using UsageCounts = QMap<QString, qint64>;

struct UsageState {
    QString analytics_installation_secret;
    // Month ("2027-01") -> counts not yet batched.
    QMap<QString, UsageCounts> months;
    // Batch identifier -> the batch as it is sent.
    QMap<QString, QJsonObject> batches;
};

// data folder / usage_analytics.json
QString usage_analytics_state_path();

// A state with a new secret (32 secure random bytes, URL-safe Base64 without padding) and nothing pending.
UsageState fresh_usage_state();

// Reads the file. A missing, unreadable or invalid file gives a fresh state; a member that is missing or
// malformed takes the fresh state's value, and only allowed metric keys with positive counts are kept.
UsageState load_usage_state(const QString& path);

// Writes path + ".tmp" (owner-only) and renames it over the state file. Throws std::runtime_error; the
// temporary file is removed on failure and the old state file stays as it was.
void save_usage_state(const QString& path, const UsageState& state);

// The file's text: compact JSON, keys sorted, every non-ASCII character escaped.
QByteArray usage_state_text(const UsageState& state);

// "yyyy-MM" with four digits for the year.
bool is_usage_month(const QString& text);

}  // namespace nuvero::updates
