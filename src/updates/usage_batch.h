#pragma once
// Batches: what the backend receives for one month's counts, tagged with an identifier that is the same
// for every batch of that month and unrelated from one month to the next.

#include "updates/usage_state.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace nuvero::updates {

// HMAC-SHA256 keyed with the secret over the month text, URL-safe Base64 without padding (43 characters).
QString monthly_analytics_id(const QString& installation_secret, const QString& month);

// A new batch with a fresh random UUID (version 4) for `counts` (positive counts of allowed keys only).
QJsonObject make_usage_batch(const QString& month, const UsageCounts& counts,
                             const QString& installation_secret, const QString& app_version);

// A batch read back from the state file in the form it is sent, or nothing when it cannot be sent
// (wrong month, no identifiers, no allowed positive count).
std::optional<QJsonObject> checked_usage_batch(const QString& batch_id, const QJsonObject& stored);

// Allowed keys with positive whole counts.
UsageCounts allowed_counts(const QJsonObject& counts);
QJsonObject counts_object(const UsageCounts& counts);

}  // namespace nuvero::updates
