#pragma once
// Phones that have paired (table "paired_devices"). Tokens are compared after trimming; an absent or
// blank token is never stored, never valid and never touched. No operation deletes a paired device.

#include <QString>

#include <optional>

namespace nuvero::store {

// Inserts the device, or, when the token is already known, updates its name (null included) and
// last_seen_at while created_at keeps the time of the first pairing.
void save_paired_device(const QString& auth_token, const std::optional<QString>& device_name);

// True when a device with exactly this (trimmed) token exists; blank tokens are false without a query.
bool is_auth_token_valid(const QString& auth_token);

// Sets last_seen_at to now on the device with this (trimmed) token; blank tokens do nothing.
void update_paired_device_last_seen(const QString& auth_token);

}  // namespace nuvero::store
