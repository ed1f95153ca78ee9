/*
 * Opens phones in waves on the calling thread and lets no wave start before the previous one is
 * ready. A phone that fails or times out ends the whole attempt with a BenchError.
 */
#include "phone_fleet.h"

#include "bench_error.h"
#include "event_pump.h"

#include <algorithm>
#include <chrono>

namespace nuvero::bench {

namespace {

// Generous: every phone's first sync is a full one, and a Debug build on a busy machine is slow.
constexpr std::chrono::seconds WAVE_DEADLINE{60};

}  // namespace

void wait_until_ready(BenchPhone& phone, const QString& what) {
    wait_until([&phone]() { return phone.is_ready() || phone.has_failed(); }, WAVE_DEADLINE);
    if (phone.is_ready()) return;
    const QString reason =
        phone.has_failed() ? phone.failure() : QStringLiteral("no sync within the deadline");
    throw BenchError((what + QStringLiteral(" did not get ready: ") + reason).toStdString());
}

PhoneFleet connect_phones(quint16 port, const QStringList& auth_tokens, int wave_size) {
    PhoneFleet fleet;
    const int wave = std::max(wave_size, 1);
    // Five tokens in waves of two give the indexes 0-1, 2-3 and 4.
    for (int first = 0; first < auth_tokens.size(); first += wave) {
        const int end = std::min(int(auth_tokens.size()), first + wave);
        for (int index = first; index < end; ++index) {
            fleet.push_back(std::make_unique<BenchPhone>(auth_tokens.at(index)));
            fleet.back()->open(port);
        }
        // A separate loop, so that the phones of a wave connect side by side; each wait has its
        // own 60 seconds.
        for (int index = first; index < end; ++index) {
            wait_until_ready(*fleet[std::size_t(index)], QStringLiteral("phone %1").arg(index + 1));
        }
    }
    return fleet;
}

}  // namespace nuvero::bench
