// Types its first argument through the Studio's own keyboard backend, installed the way the Studio
// installs it, then ends at once the way the Studio ends: the shutdown step after the event loop, then
// the return from main with every static object torn down. Run by the X11 keyboard tests on their own
// display. Prints on standard output:
//   the insert-text result ("success", "failed" or "invalid")
//   "KEYMAP restored" when the keymap is back as it was before main returns (nothing is left for the
//   destructors of static objects to do), else "KEYMAP lent"

#include "actions/environment.h"
#include "actions/insert_text_action.h"
#include "platform/backends.h"
#include "platform/linux/x11_connection.h"
#include "platform/linux/x11_keymap.h"

#include <QCoreApplication>

#include <cstdio>

using namespace nuvero;

namespace {

QList<int> empty_keycodes() {
    platform::X11Connection connection({});
    return platform::X11Keymap(connection).empty_keycodes();
}

void report(const QString& line) {
    std::puts(line.toUtf8().constData());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 2) return 2;
    const QList<int> before = empty_keycodes();
    const platform::PlatformBackends backends = platform::make_platform_backends();
    actions::install_action_environment(actions::action_environment_from(backends));

    const shell::OrderedJson result = actions::execute_insert_text(arguments.at(1));
    report(result.value(QStringLiteral("status")).to_string());
    platform::shut_down_platform_backends(backends);
    report(empty_keycodes() == before ? QStringLiteral("KEYMAP restored") : QStringLiteral("KEYMAP lent"));
    return 0;
}
