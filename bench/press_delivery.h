#pragma once
// Many phones pressing at once: does every press get exactly one "executed" and exactly one
// "execution_result"? Each phone keeps a few presses in flight (a new one goes out when a result comes
// back) and matches replies by button identifier, counting per button how often it pressed it.

#include "latency_samples.h"
#include "phone_fleet.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QtGlobal>

namespace nuvero::bench {

struct DeliveryCount {
    qint64 received = 0;
    qint64 lost = 0;        // fewer replies for a button than presses of it
    qint64 duplicated = 0;  // more replies for a button than presses of it (or for one never pressed)
};

struct PressDelivery {
    qint64 planned = 0;
    qint64 presses = 0;  // sent
    DeliveryCount executed;
    DeliveryCount results;
    // A result that reached its phone before that press's "executed".
    qint64 result_before_executed = 0;
    QMap<QString, qint64> result_statuses;
    Duration elapsed{};
    // Replies stopped coming before every press was answered.
    bool stalled = false;
};

PressDelivery check_press_delivery(const PhoneFleet& fleet, const QList<qint64>& button_ids,
                                   int presses_per_phone, int presses_in_flight);

}  // namespace nuvero::bench
