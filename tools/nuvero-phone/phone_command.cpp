/*
 * Turns the command line into one PhoneCommand and holds the help text. parse_phone_command()
 * works in two passes: a loop takes the options in any order and collects the remaining words,
 * then the first of those words picks the action and the others become its arguments. Both passes
 * report through the single error string in the result, where the first problem ends the parse,
 * and the command is filled in only when that string stayed empty. A QR payload is read between
 * the passes' results, so its host, port and code replace what the options set.
 */
#include "phone_command.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace nuvero::phone {

namespace {

// Expects the option itself to be off the list already. A following word that begins with two
// dashes counts as a missing value and stays in the list: "--name --json" fails with "--name needs
// a value" instead of naming the device "--json".
QString take_value(QStringList& arguments, const QString& option, QString& error) {
    if (arguments.isEmpty() || arguments.first().startsWith(QStringLiteral("--"))) {
        error = option + QStringLiteral(" needs a value");
        return {};
    }
    return arguments.takeFirst();
}

}  // namespace

// The defaults and exit codes here are plain text, so a change to PhoneCommand's initial values or
// to the session's exit codes has to be repeated by hand.
QString usage_text() {
    return QStringLiteral(
        "Usage: nuvero-phone [options] <command>\n"
        "\n"
        "Commands:\n"
        "  pair CODE            pair with the code of the Studio's QR dialog and print the token\n"
        "  pair --qr PAYLOAD    pair with the QR code's JSON text (host, port and code taken from it)\n"
        "  auth [TOKEN]         authenticate and print a summary of the panels\n"
        "  list                 authenticate and list every panel and button\n"
        "  press ID             press a button; prints the acceptance and the result\n"
        "  watch                stay connected and print every sync and message\n"
        "\n"
        "Options:\n"
        "  --host HOST          Studio address (default 127.0.0.1)\n"
        "  --port PORT          WebSocket port (default 8765)\n"
        "  --name NAME          device name sent when pairing (default nuvero-phone)\n"
        "  --token TOKEN        token to authenticate with\n"
        "  --token-file FILE    where pairing saves the token, and where the other commands read it\n"
        "  --timeout SECONDS    give up after this long (default 15; watch never gives up)\n"
        "  --json               print every message received as it came\n"
        "  --help               this text\n"
        "\n"
        "Exit codes: 0 done, 1 refused by the Studio or the button failed, 2 usage, 3 connection problem.\n");
}

// Checks everything before the first assignment, so a refused payload leaves the command as it
// was. Text that is not a JSON object parses to an empty object and fails on the type.
bool apply_pairing_payload(const QString& payload, PhoneCommand& command, QString& error) {
    const QJsonObject object = QJsonDocument::fromJson(payload.toUtf8()).object();
    if (object.value(QStringLiteral("type")).toString() != QStringLiteral("remotecontrol_pair") ||
        !object.value(QStringLiteral("host")).isString() ||
        !object.value(QStringLiteral("pair_code")).isString() ||
        !object.value(QStringLiteral("port")).isDouble()) {
        error = QStringLiteral("not a pairing QR payload");
        return false;
    }
    // A number that is not whole, such as 8765.5, makes toInt() return the -1 given here, which
    // the range check then refuses.
    const int port = object.value(QStringLiteral("port")).toInt(-1);
    if (port < 1 || port > 65535) {
        error = QStringLiteral("the QR payload names no valid port");
        return false;
    }
    command.host = object.value(QStringLiteral("host")).toString();
    command.port = quint16(port);
    command.pair_code = object.value(QStringLiteral("pair_code")).toString();
    return true;
}

ParsedCommand parse_phone_command(const QStringList& all_arguments) {
    ParsedCommand parsed;
    PhoneCommand command;
    QStringList arguments = all_arguments;
    QStringList positional;
    QString qr_payload;
    // An alias: setting error below fills the result that is returned.
    QString& error = parsed.error;

    // Stops at the first error, so a --help that comes after a bad option is not reached, while
    // one before it wins over everything that follows.
    while (!arguments.isEmpty() && error.isEmpty()) {
        const QString argument = arguments.takeFirst();
        if (argument == QStringLiteral("--help") || argument == QStringLiteral("-h")) {
            parsed.help = true;
            return parsed;
        } else if (argument == QStringLiteral("--host")) {
            command.host = take_value(arguments, argument, error);
        } else if (argument == QStringLiteral("--port")) {
            bool ok = false;
            const uint port = take_value(arguments, argument, error).toUInt(&ok);
            // When the value was missing, take_value() has already set the more exact message, and
            // the empty check keeps it.
            if (error.isEmpty() && (!ok || port < 1 || port > 65535))
                error = QStringLiteral("--port needs 1 to 65535");
            // May store a wrapped number, 70000 becoming 4464, but the error set above keeps this
            // command from being returned.
            command.port = quint16(port);
        } else if (argument == QStringLiteral("--name")) {
            command.device_name = take_value(arguments, argument, error);
        } else if (argument == QStringLiteral("--token")) {
            command.token = take_value(arguments, argument, error).trimmed();
        } else if (argument == QStringLiteral("--token-file")) {
            command.token_file = take_value(arguments, argument, error);
        } else if (argument == QStringLiteral("--qr")) {
            qr_payload = take_value(arguments, argument, error);
        } else if (argument == QStringLiteral("--timeout")) {
            bool ok = false;
            command.timeout_seconds = take_value(arguments, argument, error).toInt(&ok);
            if (error.isEmpty() && (!ok || command.timeout_seconds < 1))
                error = QStringLiteral("--timeout needs a positive number");
        } else if (argument == QStringLiteral("--json")) {
            command.print_json = true;
        } else if (argument.startsWith(QStringLiteral("--"))) {
            // Only two dashes mark an unknown option. A word such as "-5" goes on to the
            // positional ones, so "press -5" reaches the number check.
            error = QStringLiteral("unknown option ") + argument;
        } else {
            positional.append(argument);
        }
    }
    if (!error.isEmpty()) return parsed;
    if (positional.isEmpty()) {
        error = QStringLiteral("no command given");
        return parsed;
    }

    const QString name = positional.takeFirst();
    if (name == QStringLiteral("pair")) {
        command.action = Action::Pair;
        // Applied after the loop, so the payload beats --host and --port wherever they stood on
        // the line.
        if (!qr_payload.isEmpty() && !apply_pairing_payload(qr_payload, command, error)) return parsed;
        // A code typed after "pair" replaces the one from the QR payload.
        if (!positional.isEmpty()) command.pair_code = positional.takeFirst();
        if (command.pair_code.isEmpty()) error = QStringLiteral("pair needs the pairing code (or --qr)");
    } else if (name == QStringLiteral("auth")) {
        command.action = Action::Auth;
        if (!positional.isEmpty()) command.token = positional.takeFirst().trimmed();
    } else if (name == QStringLiteral("list")) {
        command.action = Action::List;
    } else if (name == QStringLiteral("press")) {
        command.action = Action::Press;
        bool ok = false;
        // With no argument ok stays false, so a missing id and one that is not a number end in the
        // same message.
        command.button_id = positional.isEmpty() ? 0 : positional.takeFirst().toLongLong(&ok);
        if (!ok) error = QStringLiteral("press needs a button id (a whole number)");
    } else if (name == QStringLiteral("watch")) {
        command.action = Action::Watch;
    } else {
        error = QStringLiteral("unknown command ") + name;
    }
    if (error.isEmpty() && !positional.isEmpty())
        error = QStringLiteral("unexpected argument ") + positional.first();
    // The only place the command is set: callers can take an empty optional without help as a
    // usage error.
    if (error.isEmpty()) parsed.command = command;
    return parsed;
}

}  // namespace nuvero::phone
