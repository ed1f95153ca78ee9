#pragma once
// For automated tests of the browser remote: when NUVERO_STUDIO_PAIRING_ADDRESS_FILE names a file, the
// Studio writes there, readable only by its owner, the address the pairing dialog's browser QR code
// carries for the pairing code of this start. Whoever sets the variable already runs the Studio as this
// user; nothing is written without it.

#include <QString>
#include <QtGlobal>

namespace nuvero::app {

inline constexpr char PAIRING_ADDRESS_FILE_ENV_VAR[] = "NUVERO_STUDIO_PAIRING_ADDRESS_FILE";

// Writes `address` to `path` through a temporary file renamed into place, mode 0600; false on failure.
bool write_pairing_address(const QString& path, const QString& address);

// Does it when the variable is set, and logs a failure (never the address).
void write_pairing_address_when_asked(quint16 icon_port);

}  // namespace nuvero::app
