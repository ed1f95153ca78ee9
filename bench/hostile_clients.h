#pragma once
// Hostile clients run beside the phones, on a thread of their own with plain non-blocking sockets:
//   - an idle flood, from half a second on: connections from several loopback addresses that never
//     authenticate (half of them finish the WebSocket handshake, half never start it), opened again as
//     soon as the Studio drops one;
//   - a ping flood: unauthenticated connections with a tiny receive buffer that send WebSocket pings as
//     fast as the kernel takes them and never read a pong;
//   - a slow reader: a paired phone with a tiny receive buffer that keeps asking for the full sync and
//     reads a trickle of it;
//   - with an icon port: clients that trickle icon requests byte by byte, while a probe fetches from the
//     icon server every 200 ms to see that it still answers.
// The crowd samples the resident memory of a process (the bench itself or the Studio) while it runs.

#include "latency_samples.h"

#include <QString>
#include <QtGlobal>

#include <atomic>
#include <memory>
#include <thread>

namespace nuvero::bench {

struct HostileOptions {
    quint16 websocket_port = 0;
    quint16 icon_port = 0;      // 0: no icon clients
    QString slow_reader_token;  // a paired token; empty: no slow reader
    int idle_connections = 96;  // spread over four source addresses
    int ping_flooders = 3;
    int icon_tricklers = 40;  // spread over two source addresses
    qint64 watched_pid = 0;   // whose VmRSS is sampled; 0: this process
};

struct HostileFigures {
    Duration ran_for{};
    qint64 idle_opened = 0;
    qint64 idle_dropped = 0;  // closed or aborted by the Studio (and opened again)
    qint64 ping_frames_sent = 0;
    qint64 ping_bytes_sent = 0;
    qint64 ping_flooders_cut_off = 0;
    qint64 slow_reader_requests = 0;
    qint64 slow_reader_bytes_read = 0;
    qint64 slow_reader_cut_off = 0;
    qint64 icon_tricklers_opened = 0;
    qint64 icon_probes = 0;
    qint64 icon_probes_answered = 0;
    Duration icon_probe_slowest{};
    qint64 rss_start_kib = 0;
    qint64 rss_max_kib = 0;
};

class HostileCrowd {
public:
    explicit HostileCrowd(HostileOptions options);
    ~HostileCrowd();
    HostileCrowd(const HostileCrowd&) = delete;
    HostileCrowd& operator=(const HostileCrowd&) = delete;

    void start();
    // Ends every hostile connection and returns what happened.
    HostileFigures stop();

private:
    class Run;
    HostileOptions options_;
    std::unique_ptr<Run> run_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
};

// VmRSS of a process in KiB (0 = this one); 0 when it cannot be read.
qint64 resident_kib(qint64 pid = 0);
// VmHWM (the peak of VmRSS so far) likewise.
qint64 peak_resident_kib(qint64 pid = 0);

}  // namespace nuvero::bench
