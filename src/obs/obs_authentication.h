#pragma once
// The authentication string obs-websocket 5 expects in Identify.

#include <QString>

namespace nuvero::obs {

// Base64(SHA-256(Base64(SHA-256(password + salt)) + challenge)), standard Base64 with padding.
QString make_obs_authentication(const QString& password, const QString& salt, const QString& challenge);

}  // namespace nuvero::obs
