#pragma once

#include <QString>

namespace nuvero::shell {

// byte_count bytes from the system's secure random source as URL-safe Base64 without padding
// (24 bytes give 32 characters, 32 bytes give 43).
QString random_token(int byte_count);

}  // namespace nuvero::shell
