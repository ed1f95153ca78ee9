/*
 * Reduces a message text to its type, status and button, with a shortcut for syncs that skips the
 * JSON parser.
 */
#include "phone_message.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

namespace nuvero::bench {

namespace {

// The Studio writes "type" first and without blanks.
const QLatin1String SYNC_OPENING{"{\"type\":\"sync\""};

}  // namespace

PhoneMessage read_phone_message(const QString& text, Clock::time_point received_at) {
    PhoneMessage message;
    message.received_at = received_at;
    if (text.startsWith(SYNC_OPENING)) {
        message.type = QStringLiteral("sync");
        return message;
    }
    // Text that is not a JSON object gives an empty object here, hence an empty type and status.
    const QJsonObject object = QJsonDocument::fromJson(text.toUtf8()).object();
    message.type = object.value(QStringLiteral("type")).toString();
    message.status = object.value(QStringLiteral("status")).toString();
    const QJsonValue button_id = object.value(QStringLiteral("button_id"));
    // Without this check a missing button would read as button 0.
    if (button_id.isDouble()) message.button_id = button_id.toInteger();
    return message;
}

}  // namespace nuvero::bench
