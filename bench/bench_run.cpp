#include "bench_run.h"

#include "bench_error.h"
#include "event_pump.h"
#include "filled_store.h"
#include "hostile_run.h"
#include "link/icon_http_server.h"
#include "link/websocket_constants.h"
#include "link/websocket_server.h"
#include "link_measurements.h"
#include "phone_fleet.h"
#include "press_delivery.h"
#include "shell/output_capture.h"
#include "shell/paths.h"
#include "store/connection.h"
#include "studio_attack.h"
#include "studio_memory.h"

#include "actions/environment.h"
#include "platform/fake/fake_audio_endpoints.h"
#include "platform/fake/fake_keyboard.h"
#include "platform/fake/fake_opener.h"
#include "platform/fake/fake_process_launcher.h"
#include "platform/fake/fake_session_control.h"
#include "platform/fake/fake_window_activator.h"

#include <QTemporaryDir>

#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>

namespace nuvero::bench {

namespace {

using namespace std::chrono_literals;

// Written to standard error, because standard output is captured during the run and its lines are
// counted as the link's.
void progress(const char* step) {
    std::fprintf(stderr, "[bench] %s\n", step);
    std::fflush(stderr);
}

// Presses run the real executor; every desktop seam is a recording fake, and key holds are recorded
// instead of slept, so nothing reaches this machine's desktop.
std::shared_ptr<platform::FakeKeyboard> install_recording_desktop() {
    auto keyboard = std::make_shared<platform::FakeKeyboard>();
    platform::PlatformBackends backends;
    backends.opener = std::make_shared<platform::FakeOpener>();
    backends.keyboard = keyboard;
    backends.audio_endpoints = std::make_shared<platform::FakeAudioEndpoints>();
    backends.process_launcher = std::make_shared<platform::FakeProcessLauncher>();
    backends.window_activator = std::make_shared<platform::FakeWindowActivator>();
    backends.session_control = std::make_shared<platform::FakeSessionControl>();
    actions::ActionEnvironment environment = actions::action_environment_from(backends);
    // Must be replaced before the environment is installed, as the installation moves it away.
    environment.sleep = keyboard->sleeper();
    actions::install_action_environment(std::move(environment));
    // The installed environment uses this same keyboard, which lets the caller count what the
    // executor typed.
    return keyboard;
}

// Counts Type events only, so shortcuts do not enter. The comparison with TYPED_TEXTS_PER_BUTTON
// relies on one such event per inserted text.
qint64 typed_texts(const platform::FakeKeyboard& keyboard) {
    const QList<platform::FakeKeyboard::Event> events = keyboard.events();
    return std::count_if(events.cbegin(), events.cend(), [](const platform::FakeKeyboard::Event& event) {
        return event.kind == platform::FakeKeyboard::Kind::Type;
    });
}

// Keeps the link's diagnostic lines (standard output) off the report; they are only counted.
class QuietStandardOutput {
public:
    QuietStandardOutput()
        : capture_(STDOUT_FILENO, [this](const QByteArray& line, int) {
              ++lines_;
              if (line.contains("CLIENT_ABORTED reason=send_queue_full")) ++aborts_;
          }) {
        capture_.start();
    }
    ~QuietStandardOutput() { capture_.stop(); }
    QuietStandardOutput(const QuietStandardOutput&) = delete;
    QuietStandardOutput& operator=(const QuietStandardOutput&) = delete;
    int lines() const { return lines_.load(); }
    // Connections the link cut off because they did not read what it sent.
    int send_queue_aborts() const { return aborts_.load(); }

private:
    std::atomic<int> lines_{0};
    std::atomic<int> aborts_{0};
    shell::OutputCapture capture_;
};

// For conditions that may change without an event on this thread, such as the server's state. The
// 10 ms steps suit set-up and shutdown but would distort a latency. A condition that already holds
// returns at once.
bool poll_until(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const Clock::time_point deadline = Clock::now() + timeout;
    while (!done()) {
        if (Clock::now() > deadline) return false;
        keep_running_for(10ms);
    }
    return true;
}

}  // namespace

BenchResults run_bench(const BenchOptions& options) {
    const Clock::time_point started_at = Clock::now();
    BenchResults results;
    results.options = options;
    QuietStandardOutput quiet;

    QTemporaryDir home;
    if (!home.isValid()) throw BenchError("cannot create a temporary data home");
    qputenv(shell::DATA_HOME_ENV_VAR, home.path().toUtf8());

    progress("filling the store (20 panels x 24 buttons x 12 actions)");
    // One token more than phones: the hostile slow reader is a paired phone too.
    const FilledStore store = fill_store(options.phones + 1);
    const QString slow_reader_token = store.auth_tokens.last();
    results.store_fill_time = Clock::now() - started_at;
    results.buttons = int(store.button_ids.size());
    const std::shared_ptr<platform::FakeKeyboard> keyboard = install_recording_desktop();

    link::WebSocketServerOptions server_options;
    server_options.host = QStringLiteral("127.0.0.1");
    server_options.port = 0;
    link::WebSocketServer server(std::move(server_options));
    server.start();
    if (!poll_until([&server]() { return server.is_available(); }, 10s)) {
        throw BenchError("the phone link did not start listening on 127.0.0.1");
    }
    const quint16 port = server.port();

    PhoneFleet fleet = connect_phones(port, store.auth_tokens.mid(0, 1), 1);
    BenchPhone& phone = *fleet.front();
    results.sync_bytes = phone.last_sync_text().toUtf8().size();

    progress("timing ping, press and request_sync with one phone");
    results.ping = measure_ping(phone, options.ping_samples);
    results.press = measure_press(phone, store.button_ids, options.press_samples);
    results.request_sync = measure_request_sync(phone, options.sync_samples);

    progress("connecting the other phones");
    const int wave = std::max(1, link::MAX_UNAUTHORISED_CONNECTIONS / 2);
    for (auto& other : connect_phones(port, store.auth_tokens.mid(1, options.phones - 1), wave)) {
        fleet.push_back(std::move(other));
    }
    results.broadcast_phones = int(fleet.size());
    progress("timing broadcasts");
    results.broadcast = measure_broadcast(
        fleet, [&server]() { server.broadcast_sync(); }, options.broadcast_rounds);

    progress("pressing from every phone at once");
    const qint64 typed_before = typed_texts(*keyboard);
    results.delivery =
        check_press_delivery(fleet, store.button_ids, options.presses_per_phone, options.presses_in_flight);
    results.typed_texts_recorded = typed_texts(*keyboard) - typed_before;
    results.typed_texts_expected = results.delivery.presses * TYPED_TEXTS_PER_BUTTON;

    if (!options.skip_hostile) {
        progress("pressing from every phone again, beside hostile clients");
        link::IconHttpServerOptions icon_options;
        icon_options.host = QStringLiteral("127.0.0.1");
        icon_options.port = 0;
        link::IconHttpServer icon_server(icon_options);
        icon_server.start();
        if (!poll_until([&icon_server]() { return icon_server.is_listening(); }, 10s)) {
            throw BenchError("the icon server did not start listening on 127.0.0.1");
        }
        HostileOptions hostile;
        hostile.websocket_port = port;
        hostile.icon_port = icon_server.port();
        hostile.slow_reader_token = slow_reader_token;
        results.hostile = press_beside_hostile_clients(fleet, store.button_ids, options.presses_per_phone,
                                                       options.presses_in_flight,
                                                       std::chrono::seconds(options.hostile_seconds), hostile,
                                                       [&quiet]() { return quiet.send_queue_aborts(); });
        icon_server.stop();
    }

    for (auto& each : fleet) each->close();
    poll_until([&server]() { return server.get_connected_client_count() == 0; }, 10s);
    fleet.clear();
    server.stop();

    if (!options.skip_studio) {
        progress("starting the Studio executable to read its resident memory");
        if (options.studio_executable.isEmpty()) {
            throw BenchError(
                "no Studio executable was built with the bench; pass --studio PATH or --skip-studio");
        }
        StudioVisit visit;
        if (!options.skip_hostile) {
            visit = [&](const StudioProcess& studio, BenchPhone& studio_phone) {
                progress("attacking the Studio executable with hostile clients");
                results.studio_attacked = attack_studio(
                    studio, studio_phone, std::chrono::seconds(options.hostile_seconds), slow_reader_token);
            };
        }
        results.studio = measure_studio_memory(options.studio_executable, store::db_path(),
                                               store.auth_tokens.front(), visit);
    }
    results.link_log_lines = quiet.lines();
    results.total_time = Clock::now() - started_at;
    return results;
}

}  // namespace nuvero::bench
