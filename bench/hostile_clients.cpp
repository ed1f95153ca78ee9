#include "hostile_clients.h"

#include <QByteArray>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace nuvero::bench {

namespace {

using namespace std::chrono_literals;

constexpr auto LOOP_PAUSE = 2ms;
// The ping flooders and the slow reader get a head start: once the idle flood churns the unauthenticated
// slots, a connection lives only a few dozen milliseconds before it authenticates, and the send bound
// would hardly ever be reached.
constexpr auto IDLE_FLOOD_AFTER = 500ms;
constexpr auto IDLE_RETRY = 50ms;
constexpr auto FLOODER_RETRY = 100ms;
constexpr auto SLOW_READER_RETRY = 200ms;
constexpr auto SLOW_READER_ASK_EVERY = 100ms;
constexpr auto SLOW_READER_READ_EVERY = 50ms;
constexpr int SLOW_READER_READ_BYTES = 4096;
constexpr auto TRICKLE_EVERY = 500ms;
constexpr auto PROBE_EVERY = 200ms;
constexpr auto PROBE_DEADLINE = 5s;
constexpr auto RSS_EVERY = 100ms;
constexpr int TINY_RECEIVE_BUFFER = 4096;
constexpr int PING_BATCH = 512;

const char* const IDLE_SOURCES[] = {"127.0.0.1", "127.0.0.2", "127.0.0.3", "127.0.0.4"};
const char* const FLOODER_SOURCE = "127.0.0.6";
const char* const SLOW_READER_SOURCE = "127.0.0.7";
const char* const TRICKLER_SOURCES[] = {"127.0.0.8", "127.0.0.9"};
const char* const PROBE_SOURCE = "127.0.0.1";

const QByteArray UPGRADE_REQUEST =
    "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
    "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";
const QByteArray TRICKLED_REQUEST =
    "GET /icons/button_1_icon.png HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: yes\r\n\r\n";
const QByteArray PROBE_REQUEST = "GET /icons/probe.png HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";

// A masked client frame (mask key 0: the payload goes as it is); payloads up to 125 bytes.
QByteArray client_frame(quint8 opcode, const QByteArray& payload) {
    QByteArray frame;
    frame += char(0x80 | opcode);
    frame += char(0x80 | std::min<qsizetype>(payload.size(), 125));
    frame += QByteArray(4, '\0');
    frame += payload.left(125);
    return frame;
}

// A non-blocking socket from `source` to 127.0.0.1:port, connected or connecting (a server whose backlog
// is full must not stall the whole crowd), or -1.
int open_from(const char* source, quint16 port, int receive_buffer = 0) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    if (receive_buffer > 0) ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receive_buffer, sizeof receive_buffer);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    ::inet_pton(AF_INET, source, &local.sin_addr);
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(port);
    ::inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr);
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        (::connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0 && errno != EINPROGRESS)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool would_block() {
    return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
}

// Sends what the kernel takes now; false when the connection is gone.
bool send_some(int fd, QByteArray& pending) {
    while (!pending.isEmpty()) {
        const ssize_t sent =
            ::send(fd, pending.constData(), size_t(pending.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0) return would_block();
        pending.remove(0, sent);
    }
    return true;
}

// Reads up to `limit` bytes that are there now (all when negative); false when the peer closed or broke.
bool read_some(int fd, QByteArray* into, qint64 limit = -1) {
    char buffer[16384];
    qint64 taken = 0;
    while (limit < 0 || taken < limit) {
        const qint64 want =
            limit < 0 ? qint64(sizeof buffer) : std::min<qint64>(sizeof buffer, limit - taken);
        const ssize_t got = ::recv(fd, buffer, size_t(want), MSG_DONTWAIT);
        if (got == 0) return false;
        if (got < 0) return would_block();
        taken += got;
        if (into) into->append(buffer, got);
    }
    return true;
}

enum class Kind { Idle, IdleHandshake, PingFlooder, SlowReader, IconTrickler };

struct Client {
    Client(Kind client_kind, const char* client_source) : kind(client_kind), source(client_source) {}

    Kind kind;
    const char* source;
    int fd = -1;
    Clock::time_point retry_at{};
    QByteArray pending;   // bytes still to send
    QByteArray received;  // until the upgrade answer is complete
    bool upgraded = false;
    qsizetype trickled = 0;
    Clock::time_point next_ask{}, next_read{}, next_trickle{};
};

}  // namespace

namespace {

qint64 status_kib(qint64 pid, const QByteArray& field) {
    QFile status(pid == 0 ? QStringLiteral("/proc/self/status") : QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).simplified().split(' ').value(0).toLongLong();
    }
    return 0;
}

}  // namespace

qint64 resident_kib(qint64 pid) {
    return status_kib(pid, "VmRSS");
}

qint64 peak_resident_kib(qint64 pid) {
    return status_kib(pid, "VmHWM");
}

class HostileCrowd::Run {
public:
    explicit Run(const HostileOptions& options) : options_(options) {
        const Clock::time_point idle_start = Clock::now() + IDLE_FLOOD_AFTER;
        for (int index = 0; index < options.idle_connections; ++index) {
            clients_.emplace_back(index % 2 ? Kind::IdleHandshake : Kind::Idle, IDLE_SOURCES[index % 4]);
            clients_.back().retry_at = idle_start;
        }
        for (int index = 0; index < options.ping_flooders; ++index)
            clients_.emplace_back(Kind::PingFlooder, FLOODER_SOURCE);
        if (!options.slow_reader_token.isEmpty()) clients_.emplace_back(Kind::SlowReader, SLOW_READER_SOURCE);
        if (options.icon_port != 0) {
            for (int index = 0; index < options.icon_tricklers; ++index) {
                clients_.emplace_back(Kind::IconTrickler, TRICKLER_SOURCES[index % 2]);
            }
        }
    }
    ~Run() {
        for (Client& client : clients_) close(client);
        if (probe_fd_ >= 0) ::close(probe_fd_);
    }
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    void run(const std::atomic<bool>& stop) {
        const Clock::time_point started_at = Clock::now();
        figures_.rss_start_kib = resident_kib(options_.watched_pid);
        figures_.rss_max_kib = figures_.rss_start_kib;
        Clock::time_point next_rss = started_at;
        while (!stop.load()) {
            const Clock::time_point now = Clock::now();
            for (Client& client : clients_) step(client, now);
            if (options_.icon_port != 0) probe(now);
            if (now >= next_rss) {
                figures_.rss_max_kib = std::max(figures_.rss_max_kib, resident_kib(options_.watched_pid));
                next_rss = now + RSS_EVERY;
            }
            std::this_thread::sleep_for(LOOP_PAUSE);
        }
        figures_.ran_for = Clock::now() - started_at;
    }

    const HostileFigures& figures() const { return figures_; }

private:
    void close(Client& client) {
        if (client.fd >= 0) ::close(client.fd);
        client.fd = -1;
        client.pending.clear();
        client.received.clear();
        client.upgraded = false;
        client.trickled = 0;
    }

    // The Studio let go of this client: count it and try again a little later.
    void cut_off(Client& client, Clock::time_point now) {
        close(client);
        switch (client.kind) {
            case Kind::Idle:
            case Kind::IdleHandshake:
                ++figures_.idle_dropped;
                client.retry_at = now + IDLE_RETRY;
                break;
            case Kind::PingFlooder:
                ++figures_.ping_flooders_cut_off;
                client.retry_at = now + FLOODER_RETRY;
                break;
            case Kind::SlowReader:
                ++figures_.slow_reader_cut_off;
                client.retry_at = now + SLOW_READER_RETRY;
                break;
            case Kind::IconTrickler:
                client.retry_at = now + TRICKLE_EVERY;
                break;
        }
    }

    bool open(Client& client, Clock::time_point now) {
        const bool icon = client.kind == Kind::IconTrickler;
        const int buffer =
            client.kind == Kind::PingFlooder || client.kind == Kind::SlowReader ? TINY_RECEIVE_BUFFER : 0;
        client.fd = open_from(client.source, icon ? options_.icon_port : options_.websocket_port, buffer);
        if (client.fd < 0) {
            client.retry_at = now + IDLE_RETRY;
            return false;
        }
        if (client.kind == Kind::Idle || client.kind == Kind::IdleHandshake) ++figures_.idle_opened;
        if (icon) ++figures_.icon_tricklers_opened;
        if (client.kind != Kind::Idle && !icon) client.pending = UPGRADE_REQUEST;
        client.next_ask = client.next_read = client.next_trickle = now;
        return true;
    }

    void step(Client& client, Clock::time_point now) {
        if (client.fd < 0) {
            if (now < client.retry_at || !open(client, now)) return;
        }
        if (!send_some(client.fd, client.pending)) return cut_off(client, now);
        switch (client.kind) {
            case Kind::Idle:
            case Kind::IdleHandshake:
                // Reads only to notice that the Studio let go (an upgrade answer is all it ever gets).
                if (!read_some(client.fd, nullptr)) cut_off(client, now);
                return;
            case Kind::PingFlooder:
            case Kind::SlowReader:
                if (!client.upgraded) {
                    if (!read_some(client.fd, &client.received)) return cut_off(client, now);
                    if (!client.received.contains("\r\n\r\n")) return;
                    client.upgraded = true;
                    if (client.kind == Kind::SlowReader) {
                        client.pending +=
                            client_frame(0x1, R"({"type":"auth","auth_token":")" +
                                                  options_.slow_reader_token.toUtf8() + R"("})");
                    }
                }
                return client.kind == Kind::PingFlooder ? flood(client, now) : read_slowly(client, now);
            case Kind::IconTrickler:
                if (!read_some(client.fd, nullptr)) return cut_off(client, now);  // answered (408) or refused
                if (now >= client.next_trickle && client.trickled < TRICKLED_REQUEST.size()) {
                    client.pending += TRICKLED_REQUEST.at(client.trickled++);
                    client.next_trickle = now + TRICKLE_EVERY;
                }
                return;
        }
    }

    // Pings as fast as the kernel takes them; the pongs are never read.
    void flood(Client& client, Clock::time_point now) {
        static const QByteArray ping = client_frame(0x9, QByteArray(125, 'p'));
        for (int index = 0; index < PING_BATCH && client.pending.isEmpty(); ++index) {
            client.pending = ping;
            if (!send_some(client.fd, client.pending)) return cut_off(client, now);
            if (client.pending.isEmpty()) {
                ++figures_.ping_frames_sent;
                figures_.ping_bytes_sent += ping.size();
            }
        }
    }

    // Asks for the full sync ten times a second and reads a trickle of what comes.
    void read_slowly(Client& client, Clock::time_point now) {
        if (now >= client.next_ask) {
            client.pending += client_frame(0x1, R"({"type":"request_sync"})");
            ++figures_.slow_reader_requests;
            client.next_ask = now + SLOW_READER_ASK_EVERY;
        }
        if (now >= client.next_read) {
            QByteArray taken;
            if (!read_some(client.fd, &taken, SLOW_READER_READ_BYTES)) return cut_off(client, now);
            figures_.slow_reader_bytes_read += taken.size();
            client.next_read = now + SLOW_READER_READ_EVERY;
        }
    }

    // One request at a time to the icon server: is it still answering (404 is an answer)?
    void probe(Clock::time_point now) {
        if (probe_fd_ < 0) {
            if (now < next_probe_) return;
            probe_fd_ = open_from(PROBE_SOURCE, options_.icon_port);
            ++figures_.icon_probes;
            probe_started_ = now;
            probe_answer_.clear();
            QByteArray request = PROBE_REQUEST;
            if (probe_fd_ < 0 || !send_some(probe_fd_, request)) return end_probe(false, now);
        }
        const bool open = read_some(probe_fd_, &probe_answer_);
        if (probe_answer_.startsWith("HTTP/1.1 ") && probe_answer_.contains("\r\n\r\n"))
            return end_probe(true, now);
        if (!open || now - probe_started_ > PROBE_DEADLINE) end_probe(false, now);
    }

    void end_probe(bool answered, Clock::time_point now) {
        if (answered) {
            ++figures_.icon_probes_answered;
            figures_.icon_probe_slowest =
                std::max<Duration>(figures_.icon_probe_slowest, now - probe_started_);
        }
        if (probe_fd_ >= 0) ::close(probe_fd_);
        probe_fd_ = -1;
        next_probe_ = now + PROBE_EVERY;
    }

    HostileOptions options_;
    std::vector<Client> clients_;
    HostileFigures figures_;
    int probe_fd_ = -1;
    Clock::time_point probe_started_{}, next_probe_{};
    QByteArray probe_answer_;
};

HostileCrowd::HostileCrowd(HostileOptions options) : options_(std::move(options)) {}

HostileCrowd::~HostileCrowd() {
    if (thread_.joinable()) stop();
}

void HostileCrowd::start() {
    run_ = std::make_unique<Run>(options_);
    stop_.store(false);
    thread_ = std::thread([this]() { run_->run(stop_); });
}

HostileFigures HostileCrowd::stop() {
    stop_.store(true);
    if (thread_.joinable()) thread_.join();
    HostileFigures figures = run_ ? run_->figures() : HostileFigures{};
    run_.reset();
    return figures;
}

}  // namespace nuvero::bench
