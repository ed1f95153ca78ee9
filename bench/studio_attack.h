#pragma once
// The Studio executable under the hostile crowd for a few seconds while its phone keeps asking for the
// full sync: the phone is served throughout and the Studio's resident memory stays under its goal.

#include "hostile_clients.h"
#include "studio_memory.h"

#include <QString>
#include <QtGlobal>

#include <chrono>

namespace nuvero::bench {

struct StudioUnderAttack {
    HostileFigures hostile;
    int syncs_asked = 0;
    int syncs_received = 0;
    qint64 rss_after_kib = 0;  // VmRSS once the crowd has gone
    qint64 peak_rss_kib = 0;   // VmHWM then: the highest the Studio ever went
};

StudioUnderAttack attack_studio(const StudioProcess& studio, BenchPhone& phone, std::chrono::seconds duration,
                                const QString& slow_reader_token);

}  // namespace nuvero::bench
