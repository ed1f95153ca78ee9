#pragma once
// The real Studio's resident memory with a full store: the executable starts as a child process with a
// data home of its own holding a copy of the bench's store, free ports and a private runtime folder,
// offscreen; once a phone has authenticated and received its sync, VmRSS is read from /proc and the
// Studio is asked to quit with SIGTERM.

#include "latency_samples.h"

#include <QString>
#include <QtGlobal>

#include <functional>

namespace nuvero::bench {

struct StudioMemory {
    qint64 rss_kib = 0;       // VmRSS once the phone had its sync
    qint64 peak_rss_kib = 0;  // VmHWM at the same moment
    Duration ready_after{};   // start -> the phone's first sync
    int exit_code = 0;
    bool exited_normally = false;
};

// The running Studio, for a visit while it serves its phone.
struct StudioProcess {
    qint64 pid = 0;
    quint16 websocket_port = 0;
    quint16 icon_port = 0;
};
class BenchPhone;
using StudioVisit = std::function<void(const StudioProcess&, BenchPhone&)>;

// Throws BenchError when the Studio cannot be started or never serves the phone. `visit`, when given, runs
// once the memory is read, with the phone still connected.
StudioMemory measure_studio_memory(const QString& executable, const QString& store_file,
                                   const QString& auth_token, const StudioVisit& visit = {});

}  // namespace nuvero::bench
