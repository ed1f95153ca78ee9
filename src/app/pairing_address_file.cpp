/*
 * Stores one pairing address in a file named by an environment variable, and does nothing when
 * that variable is unset or empty.
 */
#include "app/pairing_address_file.h"

#include "link/phone_link.h"
#include "link/remote_files.h"
#include "shell/local_address.h"
#include "shell/logging.h"

#include <QSaveFile>

namespace nuvero::app {

using namespace Qt::StringLiterals;

bool write_pairing_address(const QString& path, const QString& address) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    // Narrowed before the write, so the address is not yet in the file while its permissions are
    // still the defaults.
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        file.cancelWriting();
        return false;
    }
    file.write(address.toUtf8() + '\n');
    // The result of write() needs no check of its own: after a failed write, commit() returns
    // false and leaves the target untouched.
    return file.commit();
}

void write_pairing_address_when_asked(quint16 icon_port) {
    const QString path = qEnvironmentVariable(PAIRING_ADDRESS_FILE_ENV_VAR);
    if (path.isEmpty()) return;
    const QString address =
        link::remote_pairing_address(shell::get_local_ip(), icon_port, link::get_pair_code());
    if (!write_pairing_address(path, address)) shell::print_line(u"[PAIRING] ADDRESS_FILE_ERROR"_s);
}

}  // namespace nuvero::app
