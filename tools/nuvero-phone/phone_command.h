#pragma once
// What the user asked nuvero-phone to do, read from the command line.

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

namespace nuvero::phone {

enum class Action { Pair, Auth, List, Press, Watch };

struct PhoneCommand {
    Action action = Action::List;
    QString host = QStringLiteral("127.0.0.1");
    quint16 port = 8765;
    QString pair_code;
    QString device_name = QStringLiteral("nuvero-phone");
    QString token;
    QString token_file;
    qint64 button_id = 0;
    int timeout_seconds = 15;
    bool print_json = false;
};

// The command, or an error text for the user (usage problems exit with code 2).
struct ParsedCommand {
    std::optional<PhoneCommand> command;
    QString error;
    bool help = false;
};
ParsedCommand parse_phone_command(const QStringList& arguments);

QString usage_text();

// Reads a pairing QR payload ({"type":"remotecontrol_pair","host":...,"port":...,"pair_code":...}) into
// the command's host, port and code; false with `error` set when the text is not one.
bool apply_pairing_payload(const QString& payload, PhoneCommand& command, QString& error);

}  // namespace nuvero::phone
