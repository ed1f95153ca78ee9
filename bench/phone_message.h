#pragma once
// What a bench phone needs to know of a message from the Studio. A sync is recognised by its opening
// bytes and not parsed: the phones only count syncs, and parsing a full one on the phone thread would
// delay the timestamps of the messages queued behind it.

#include "latency_samples.h"

#include <QString>
#include <QtGlobal>

#include <optional>

namespace nuvero::bench {

struct PhoneMessage {
    QString type;
    std::optional<qint64> button_id;
    QString status;
    Clock::time_point received_at;
};

PhoneMessage read_phone_message(const QString& text, Clock::time_point received_at);

}  // namespace nuvero::bench
