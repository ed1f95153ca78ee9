#include "link/protocol_messages.h"

#include "actions/result.h"

namespace nuvero::link {

using shell::OrderedJson;

QString error_code(ProtocolError error) {
    switch (error) {
        case ProtocolError::InvalidJson:
            return QStringLiteral("invalid_json");
        case ProtocolError::InvalidPairCode:
            return QStringLiteral("invalid_pair_code");
        case ProtocolError::InvalidAuthToken:
            return QStringLiteral("invalid_auth_token");
        case ProtocolError::AuthenticationRequired:
            return QStringLiteral("authentication_required");
        case ProtocolError::MissingButtonId:
            return QStringLiteral("missing_button_id");
        case ProtocolError::UnknownType:
            return QStringLiteral("unknown_type");
    }
    return QStringLiteral("unknown_type");
}

QString error_text(ProtocolError error, const QString& received_type) {
    switch (error) {
        case ProtocolError::InvalidJson:
            return QStringLiteral("JSON invalido");
        case ProtocolError::InvalidPairCode:
            return QStringLiteral("Codigo de pareamento invalido");
        case ProtocolError::InvalidAuthToken:
            return QStringLiteral("Autorizacao invalida");
        case ProtocolError::AuthenticationRequired:
            return QStringLiteral("Pareamento ou autenticacao necessaria");
        case ProtocolError::MissingButtonId:
            return QStringLiteral("button_id ausente");
        case ProtocolError::UnknownType:
            return QStringLiteral("Tipo desconhecido: ") + received_type;
    }
    return {};
}

// Invalid JSON, a missing button_id and an unknown type leave the connection open, so the phone
// can send again. This only gives the answer; closing is the caller's task.
bool error_closes_connection(ProtocolError error) {
    return error == ProtocolError::InvalidPairCode || error == ProtocolError::InvalidAuthToken ||
           error == ProtocolError::AuthenticationRequired;
}

OrderedJson error_message(ProtocolError error, const QString& received_type) {
    OrderedJson message = OrderedJson::object();
    message.insert(QStringLiteral("type"), QStringLiteral("error"));
    message.insert(QStringLiteral("code"), error_code(error));
    message.insert(QStringLiteral("message"), error_text(error, received_type));
    return message;
}

OrderedJson connected_message(const QString& auth_token) {
    OrderedJson message = OrderedJson::object();
    message.insert(QStringLiteral("type"), QStringLiteral("connected"));
    message.insert(QStringLiteral("message"), CONNECTED_MESSAGE_TEXT);
    message.insert(QStringLiteral("auth_token"), auth_token);
    return message;
}

// Acknowledges the press, not its outcome, hence the fixed status. The outcome goes out in an
// execution_result message with a button_id of its own.
OrderedJson executed_message(qint64 button_id) {
    OrderedJson message = OrderedJson::object();
    message.insert(QStringLiteral("type"), QStringLiteral("executed"));
    message.insert(QStringLiteral("status"), STATUS_ACCEPTED);
    message.insert(QStringLiteral("button_id"), button_id);
    return message;
}

OrderedJson execution_result_message(qint64 button_id, const OrderedJson& button_result) {
    QString status = actions::result_status(button_result);
    if (status != actions::STATUS_SUCCESS && status != actions::STATUS_INVALID)
        status = actions::STATUS_FAILED;
    const OrderedJson result_text = button_result.kind() == OrderedJson::Kind::Object
                                        ? button_result.value(QStringLiteral("message"))
                                        : OrderedJson();
    const QString text = result_text.kind() == OrderedJson::Kind::String ? result_text.to_string()
                                                                         : actions::result_message(status);
    OrderedJson message = OrderedJson::object();
    message.insert(QStringLiteral("type"), QStringLiteral("execution_result"));
    message.insert(QStringLiteral("status"), status);
    message.insert(QStringLiteral("button_id"), button_id);
    message.insert(QStringLiteral("message"), text);
    return message;
}

}  // namespace nuvero::link
