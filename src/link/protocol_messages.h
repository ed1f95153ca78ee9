#pragma once
// The messages the Studio sends to a phone, each a JSON object with its members in a fixed order, and
// the protocol's error answers.

#include "shell/ordered_json.h"

#include <QString>
#include <QtGlobal>

namespace nuvero::link {

inline const QString CONNECTED_MESSAGE_TEXT = QStringLiteral("Conectado ao Nuvero Studio");
inline const QString STATUS_ACCEPTED = QStringLiteral("accepted");

enum class ProtocolError {
    InvalidJson,
    InvalidPairCode,
    InvalidAuthToken,
    AuthenticationRequired,
    MissingButtonId,
    UnknownType,
};

// "invalid_json", "invalid_pair_code", ...
QString error_code(ProtocolError error);
// The fixed message; for UnknownType the text of the received type goes after "Tipo desconhecido: ".
QString error_text(ProtocolError error, const QString& received_type = {});
// Whether the connection is closed after this error (pairing and authentication failures).
bool error_closes_connection(ProtocolError error);

// {"type":"error","code":...,"message":...}
shell::OrderedJson error_message(ProtocolError error, const QString& received_type = {});
// {"type":"connected","message":"Conectado ao Nuvero Studio","auth_token":...}
shell::OrderedJson connected_message(const QString& auth_token);
// {"type":"executed","status":"accepted","button_id":...}
shell::OrderedJson executed_message(qint64 button_id);
// {"type":"execution_result","status":...,"button_id":...,"message":...} from a button result. The
// per-action list is not sent. A result without a usable status or message (which the executor never
// gives) is reported as a failed press rather than dropped.
shell::OrderedJson execution_result_message(qint64 button_id, const shell::OrderedJson& button_result);

}  // namespace nuvero::link
