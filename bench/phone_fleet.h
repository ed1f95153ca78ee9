#pragma once
// Connecting many phones at once. The server refuses new sockets while too many have not authenticated
// yet, so the phones come in waves, each authenticated (and synced) before the next starts.

#include "bench_phone.h"

#include <QStringList>
#include <QtGlobal>

#include <memory>
#include <vector>

namespace nuvero::bench {

using PhoneFleet = std::vector<std::unique_ptr<BenchPhone>>;

// One phone per token, all ready. Throws BenchError when a phone cannot get ready within its deadline.
PhoneFleet connect_phones(quint16 port, const QStringList& auth_tokens, int wave_size);

// Waits until one phone is ready; throws BenchError with what went wrong otherwise.
void wait_until_ready(BenchPhone& phone, const QString& what);

}  // namespace nuvero::bench
