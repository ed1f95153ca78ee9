#pragma once

#include <QString>

namespace nuvero::shell {

// The IPv4 address this computer uses towards the network, as text; "127.0.0.1" at worst.
// Worked out again on every call, so a changed network is picked up.
QString get_local_ip();

}  // namespace nuvero::shell
