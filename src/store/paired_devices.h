#pragma once
// Phones that have paired (table "paired_devices"). Tokens are compared after trimming; an absent or
// blank token is never stored, never valid and never touched. A device goes away only when the user
// removes it; its token then stops authenticating.

#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace nuvero::store {

// Inserts the device, or, when the token is already known, updates its name (null included) and
// last_seen_at while created_at keeps the time of the first pairing.
void save_paired_device(const QString& auth_token, const std::optional<QString>& device_name);

// True when a device with exactly this (trimmed) token exists; blank tokens are false without a query.
bool is_auth_token_valid(const QString& auth_token);

// Sets last_seen_at to now on the device with this (trimmed) token; blank tokens do nothing.
void update_paired_device_last_seen(const QString& auth_token);

// One row of "paired_devices". Times are SQLite CURRENT_TIMESTAMP text in UTC ("2027-01-01 17:30:00").
struct PairedDevice {
    qint64 id = 0;
    QString auth_token;
    std::optional<QString> device_name;
    QString created_at;
    std::optional<QString> last_seen_at;
};

// Every paired device, oldest pairing first.
QList<PairedDevice> get_paired_devices();

// Deletes the device with this row id and returns its token, so the phone link can close its connection;
// nothing when there was no such row.
std::optional<QString> delete_paired_device(qint64 id);

}  // namespace nuvero::store
