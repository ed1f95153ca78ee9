#pragma once
// The press load again, this time with the hostile crowd attacking the phone link and the icon server
// beside the phones: does every press still get exactly one "executed" and one "execution_result", does
// the icon server still answer, and how far does memory go?

#include "hostile_clients.h"
#include "phone_fleet.h"
#include "press_delivery.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <chrono>
#include <functional>

namespace nuvero::bench {

struct HostileRun {
    PressDelivery delivery;
    HostileFigures hostile;
    // The phone link's "[WEBSOCKET] CLIENT_ABORTED reason=send_queue_full" lines during the run.
    int send_queue_aborts = 0;
};

// The crowd gets a second to take hold before the phones start pressing; the phones press in rounds (each
// as the plain load run) until `at_least` has passed, and the crowd stops once they are done.
// `aborted_lines` counts the link's abort lines so far (it is read before and after).
HostileRun press_beside_hostile_clients(const PhoneFleet& fleet, const QList<qint64>& button_ids,
                                        int presses_per_phone, int presses_in_flight,
                                        std::chrono::seconds at_least, const HostileOptions& hostile,
                                        const std::function<int()>& aborted_lines);

}  // namespace nuvero::bench
