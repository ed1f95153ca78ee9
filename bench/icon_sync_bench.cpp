// nuvero-icon-sync-bench: "request_sync" -> sync with a full store whose every button shows a drawn icon,
// so each sync refreshes hundreds of automatic pictures. A measurement, not a test: it exits with 0 whether
// or not the goal is met, and with non-zero only when it cannot run.

#include "bench_error.h"
#include "bench_phone.h"
#include "drawn_icon_store.h"
#include "event_pump.h"
#include "latency_samples.h"
#include "link/websocket_server.h"
#include "link_measurements.h"
#include "phone_fleet.h"
#include "programs/studio_button_images.h"
#include "shell/output_capture.h"
#include "shell/paths.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <QThread>

#include <unistd.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>

#ifndef NUVERO_BENCH_BUILD_TYPE
// Only printed in the report's heading, so a build that leaves it undefined still compiles and
// runs.
#define NUVERO_BENCH_BUILD_TYPE "unknown"
#endif

using namespace nuvero;
using namespace nuvero::bench;
using namespace std::chrono_literals;

namespace {

constexpr int SYNC_SAMPLES = 200;
// Compared with the p50 alone, and strictly: a median of exactly 20 ms prints FAIL. The verdict
// line in main spells the 20 out in its text, so the two change together.
constexpr Duration MAX_FULL_SYNC = 20ms;

// Filled on the phones thread and read by main only after that thread has ended, which is why it
// carries no lock.
struct IconSyncResults {
    DrawnIconStore store;
    Measured request_sync;
    qint64 sync_bytes = 0;
};

// Does the whole measurement on the calling thread. What cannot be set up leaves as a BenchError,
// which main turns into exit code 1.
IconSyncResults run() {
    IconSyncResults results;
    // Declared before the capture because the callback holds a reference to it: on return or on a
    // throw, the capture is destroyed first.
    std::atomic<int> quiet_lines{0};
    shell::OutputCapture quiet(STDOUT_FILENO, [&quiet_lines](const QByteArray&, int) { ++quiet_lines; });
    quiet.start();

    QTemporaryDir home;
    if (!home.isValid()) throw BenchError("cannot create a temporary data home");
    // Set before the store is filled and the server starts, so that both can find the temporary
    // data home. The folder outlives the server, being declared earlier.
    qputenv(shell::DATA_HOME_ENV_VAR, home.path().toUtf8());
    std::fprintf(stderr, "[bench] filling the store (20 panels x 24 buttons, drawn icons)\n");
    results.store = fill_drawn_icon_store(1);

    link::WebSocketServerOptions options;
    options.host = QStringLiteral("127.0.0.1");
    // Port 0 asks for a free port, so the real number is read from server.port() once the server
    // is available.
    options.port = 0;
    options.images = std::make_shared<programs::StudioButtonImages>();
    link::WebSocketServer server(std::move(options));
    server.start();
    const Clock::time_point listen_deadline = Clock::now() + 10s;
    while (!server.is_available()) {
        if (Clock::now() > listen_deadline) throw BenchError("the phone link did not start listening");
        keep_running_for(10ms);
    }
    // One phone per token, so the calls to front() below need a store with at least one token.
    PhoneFleet fleet = connect_phones(server.port(), results.store.auth_tokens, 1);
    results.sync_bytes = fleet.front()->last_sync_text().toUtf8().size();
    std::fprintf(stderr, "[bench] timing request_sync\n");
    results.request_sync = measure_request_sync(*fleet.front(), SYNC_SAMPLES);
    // The phone goes before the server, on the thread that created it.
    fleet.front()->close();
    fleet.clear();
    server.stop();
    quiet.stop();
    return results;
}

}  // namespace

int main(int argc, char* argv[]) {
    // Drawings need a GUI application object, not a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    // Stays empty unless run() returns, so emptiness is the failure signal and `failure` holds the
    // reason.
    std::optional<IconSyncResults> results;
    QString failure;
    std::unique_ptr<QThread> phones(QThread::create([&]() {
        try {
            results = run();
        } catch (const std::exception& error) {
            failure = QString::fromUtf8(error.what());
        }
    }));
    phones->start();
    // main blocks here without entering its event loop, so nothing in the bench may depend on
    // events delivered to the main thread. The wait also keeps the captured locals alive and makes
    // the results visible here.
    phones->wait();
    if (!results) {
        std::fprintf(stderr, "nuvero-icon-sync-bench: cannot run: %s\n", qPrintable(failure));
        return 1;
    }
    const Duration p50 = results->request_sync.samples.percentile(50);
    std::printf("nuvero-icon-sync-bench (%s build)\n", NUVERO_BENCH_BUILD_TYPE);
    std::printf("Store: %d buttons with drawn icons, %d generated files; full sync message %lld bytes\n",
                results->store.buttons, results->store.generated_files,
                static_cast<long long>(results->sync_bytes));
    std::printf("request_sync -> sync: p50 %.2f ms, p99 %.2f ms, max %.2f ms (%d samples, %d missing)\n",
                to_ms(p50), to_ms(results->request_sync.samples.percentile(99)),
                to_ms(results->request_sync.samples.max()), results->request_sync.samples.count(),
                results->request_sync.missing);
    std::printf("%s full sync p50 under 20 ms\n", p50 < MAX_FULL_SYNC ? "PASS" : "FAIL");
    return 0;
}
