/*
 * Lists audio outputs and reads or changes the default output, its volume and its mute state
 * through the PulseAudio client library. Each public call opens its own connection, sends requests
 * and drives the event loop on the calling thread until the answers are in or the one deadline for
 * the whole call has passed. Callbacks copy the answers into plain structs on the caller's stack,
 * which are examined after the wait. A finished wait only means the server replied, so every call
 * then checks separately whether the reply was a success.
 */
#include "platform/linux/pulse_audio_endpoints.h"

#include <QByteArray>
#include <QList>

#include <pulse/context.h>
#include <pulse/def.h>
#include <pulse/error.h>
#include <pulse/introspect.h>
#include <pulse/mainloop.h>
#include <pulse/operation.h>
#include <pulse/volume.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace nuvero::platform {

using namespace Qt::StringLiterals;

namespace {

using Clock = std::chrono::steady_clock;

constexpr char CLIENT_NAME[] = "Nuvero Studio";
// The server resolves this name to its current default sink.
constexpr char DEFAULT_SINK_NAME[] = "@DEFAULT_SINK@";

// PulseAudio may leave a name or description null; it becomes an empty string.
QString text_of(const char* utf8) {
    return utf8 ? QString::fromUtf8(utf8) : QString();
}

// One connection for the length of one call, driven by its own main loop on the calling thread. Every
// wait is bounded by the call's deadline. Callbacks only run inside run_until(), so the data they fill
// may live on the caller's stack.
class PulseSession {
public:
    // Connects within the constructor, and the time spent counts against the deadline of the later
    // requests. It does not report failure by throwing: callers must check connected() before
    // using the context, which may be null.
    PulseSession(const QString& server, std::chrono::milliseconds timeout)
        : deadline_(Clock::now() + timeout) {
        loop_ = pa_mainloop_new();
        if (loop_) context_ = pa_context_new(pa_mainloop_get_api(loop_), CLIENT_NAME);
        if (!context_) {
            error_ = u"nao foi possivel preparar a conexao com o servidor de audio"_s;
            return;
        }
        // Held in a variable so that the pointer stays valid during the connect call. An empty
        // server name is passed as null, which lets PulseAudio choose its default server.
        const QByteArray address = server.toUtf8();
        // No autospawn: the Studio uses the session's sound server, it never starts one of its own.
        if (pa_context_connect(context_, server.isEmpty() ? nullptr : address.constData(),
                               PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
            error_ = u"servidor de audio indisponivel: "_s + last_error();
            return;
        }
        connected_ = run_until([this] { return pa_context_get_state(context_) == PA_CONTEXT_READY; });
        // A connection that broke before it was ready was never there, so the "lost" text from
        // run_until() is replaced; a timeout keeps its own text.
        if (!connected_ && broken()) error_ = u"servidor de audio indisponivel: "_s + last_error();
    }

    // The context works through the loop's API, so it is disconnected and released before the loop
    // is freed. Either may be null after a failed construction.
    ~PulseSession() {
        if (context_) {
            pa_context_disconnect(context_);
            pa_context_unref(context_);
        }
        if (loop_) pa_mainloop_free(loop_);
    }

    PulseSession(const PulseSession&) = delete;
    PulseSession& operator=(const PulseSession&) = delete;

    bool connected() const { return connected_; }
    pa_context* context() const { return context_; }
    const QString& error() const { return error_; }

    // The server's text for the last failed request.
    QString last_error() const { return text_of(pa_strerror(pa_context_errno(context_))); }
    // Lets a helper replace the library's text with a more fitting reason, which the caller then
    // reads from error().
    void fail(const QString& reason) { error_ = reason; }

    // Waits until every request has finished (requests that could not be sent are null). False, with the
    // reason in error(), when a request could not be sent, the connection broke or time ran out.
    bool finish(std::initializer_list<pa_operation*> requests, const QString& what) {
        return finish(QList<pa_operation*>(requests), what);
    }
    // Takes over the references to the operations and releases them on every path. After a false
    // result a request may still be open with its callback pointing at the caller's data, since
    // releasing does not cancel it; callers must therefore not wait on this session again.
    bool finish(const QList<pa_operation*>& requests, const QString& what) {
        // One null request fails the whole group without waiting for the others, so optional
        // requests must be filtered out beforehand.
        const bool all_sent = !requests.contains(nullptr);
        if (!all_sent) error_ = what + u": "_s + last_error();
        const bool answered =
            all_sent && run_until([&requests] {
                return std::all_of(requests.cbegin(), requests.cend(), [](pa_operation* request) {
                    // Cancelled counts as finished as well as done; whether the request succeeded
                    // is told by the data its callback filled.
                    return pa_operation_get_state(request) != PA_OPERATION_RUNNING;
                });
            });
        for (pa_operation* request : requests) {
            if (request) pa_operation_unref(request);
        }
        return answered;
    }

private:
    bool broken() const {
        const pa_context_state_t state = pa_context_get_state(context_);
        return state == PA_CONTEXT_FAILED || state == PA_CONTEXT_TERMINATED;
    }

    // Runs the loop one round at a time until the condition holds. The condition is tested first,
    // so an answer that arrived in the last round counts even if the deadline has passed by then.
    bool run_until(const std::function<bool()>& done) {
        while (!done()) {
            if (broken()) {
                error_ = u"conexao com o servidor de audio perdida: "_s + last_error();
                return false;
            }
            const auto remaining =
                std::chrono::duration_cast<std::chrono::microseconds>(deadline_ - Clock::now());
            if (remaining.count() <= 0) {
                error_ = u"o servidor de audio nao respondeu a tempo"_s;
                return false;
            }
            // One loop round: prepare takes the longest wait in microseconds, poll sleeps until
            // something happens or that time is up, and dispatch runs the callbacks. Passing the
            // remaining time keeps a silent server from blocking past the deadline.
            if (pa_mainloop_prepare(loop_, static_cast<int>(remaining.count())) < 0 ||
                pa_mainloop_poll(loop_) < 0 || pa_mainloop_dispatch(loop_) < 0) {
                error_ = u"laco de eventos do audio interrompido"_s;
                return false;
            }
        }
        return true;
    }

    pa_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    Clock::time_point deadline_;
    // Set once by the constructor; a connection that breaks later shows up as a failed finish()
    // and not here.
    bool connected_ = false;
    QString error_;
};

// --- What the server's answers are collected into. The callbacks are called from C and never throw. ---

struct ServerInfo {
    // Tells a server that reported no default sink from a request that failed, as the name is
    // empty in both cases.
    bool answered = false;
    QString default_sink;
};

void on_server_info(pa_context*, const pa_server_info* info, void* data) noexcept {
    auto* server = static_cast<ServerInfo*>(data);
    // A failed request still calls back, with a null info, and its operation still finishes;
    // answered then stays false.
    if (!info) return;
    try {
        server->default_sink = text_of(info->default_sink_name);
        server->answered = true;
    } catch (...) {
        server->answered = false;
    }
}

// A sink whose selected port reports nothing plugged in (an HDMI screen that is off, unplugged
// headphones) cannot play now, like a device that is unplugged.
bool can_play(const pa_sink_info& sink) {
    // A sink without ports, or whose port cannot tell whether something is plugged in, counts as
    // playable.
    return !sink.active_port || sink.active_port->available != PA_PORT_AVAILABLE_NO;
}

struct SinkList {
    QList<AudioEndpoint> endpoints;
    bool failed = false;
};

// Called once for each sink with eol 0, then once more with a positive eol at the end of the list
// or a negative one on error.
void on_sink_listed(pa_context*, const pa_sink_info* info, int eol, void* data) noexcept {
    auto* list = static_cast<SinkList*>(data);
    if (eol < 0) {
        list->failed = true;
        return;
    }
    if (eol > 0 || !info || !can_play(*info)) return;
    try {
        // The default flag is filled in by list_outputs(), because the server's answer that names
        // the default is a separate request.
        list->endpoints.append({text_of(info->name), text_of(info->description), false});
    } catch (...) {
        list->failed = true;
    }
}

// A copy of what later steps need, since the library's sink info is valid only during the
// callback. The other fields mean something only when found is true.
struct SinkDetails {
    bool found = false;
    bool playable = false;
    std::uint32_t index = PA_INVALID_INDEX;
    QString name;
    pa_cvolume volume{};
    std::uint8_t channels = 0;
    bool muted = false;
};

void on_sink_details(pa_context*, const pa_sink_info* info, int eol, void* data) noexcept {
    auto* sink = static_cast<SinkDetails*>(data);
    // An error leaves found false; fetch_sink() then reads the reason from the context.
    if (eol != 0 || !info) return;
    try {
        sink->name = text_of(info->name);
        sink->index = info->index;
        sink->volume = info->volume;
        sink->channels = info->sample_spec.channels;
        sink->muted = info->mute != 0;
        sink->playable = can_play(*info);
        sink->found = true;
    } catch (...) {
        sink->found = false;
    }
}

struct SinkInputs {
    QList<std::pair<std::uint32_t, std::uint32_t>> streams;  // stream index, index of its sink
    bool failed = false;
};

void on_sink_input_listed(pa_context*, const pa_sink_input_info* info, int eol, void* data) noexcept {
    auto* inputs = static_cast<SinkInputs*>(data);
    if (eol < 0) {
        inputs->failed = true;
        return;
    }
    if (eol > 0 || !info) return;
    try {
        inputs->streams.append({info->index, info->sink});
    } catch (...) {
        inputs->failed = true;
    }
}

// The data pointer is null for requests whose result nobody looks at, such as stream moves.
void on_done(pa_context*, int success, void* data) noexcept {
    if (data) *static_cast<bool*>(data) = success != 0;
}

// Levels are the percentages the desktop's own volume controls show: 100 % is the sink's nominal volume.
int level_of(const pa_cvolume& volume) {
    // The loudest channel decides. PA_VOLUME_NORM is 65536, so channels at 32768 and 16384 give
    // 32768 * 100 / 65536 = 50. A sink amplified beyond the range is reported as MAX_AUDIO_LEVEL.
    const double percent = static_cast<double>(pa_cvolume_max(&volume)) * 100.0 / PA_VOLUME_NORM;
    return std::clamp(static_cast<int>(std::lround(percent)), MIN_AUDIO_LEVEL, MAX_AUDIO_LEVEL);
}

pa_volume_t raw_volume_of(int level) {
    // Rounding keeps a level stable when it is read back: 33 gives 21626.88, stored as 21627,
    // which level_of() turns into 33 again.
    const int clamped = std::clamp(level, MIN_AUDIO_LEVEL, MAX_AUDIO_LEVEL);
    return static_cast<pa_volume_t>(std::lround(clamped * static_cast<double>(PA_VOLUME_NORM) / 100.0));
}

// Runs one call, turning anything thrown into a failed answer.
template <typename T, typename Body>
AudioReply<T> guarded(Body&& body) {
    try {
        return body();
    } catch (const std::exception& error) {
        return AudioReply<T>::failure(u"erro no audio: "_s + QString::fromUtf8(error.what()));
    } catch (...) {
        return AudioReply<T>::failure(u"erro desconhecido no audio"_s);
    }
}

// The details of a sink by name (the default sink's special name included). Nothing when it cannot be
// read, with the reason in the session: `missing` when the server has no such sink.
std::optional<SinkDetails> fetch_sink(PulseSession& session, const QByteArray& name, const QString& missing) {
    SinkDetails sink;
    const QString what = u"falha ao consultar a saida de audio"_s;
    if (!session.finish(
            {pa_context_get_sink_info_by_name(session.context(), name.constData(), on_sink_details, &sink)},
            what)) {
        return std::nullopt;
    }
    // The wait can end well without a sink having been delivered, so this is checked apart from
    // finish().
    if (sink.found) return sink;
    // "No such entity" means the name is unknown and gets the caller's own sentence; other errors
    // keep the server's text.
    const bool no_such_sink = pa_context_errno(session.context()) == PA_ERR_NOENTITY;
    session.fail(no_such_sink ? missing : what + u": "_s + session.last_error());
    return std::nullopt;
}

std::optional<SinkDetails> fetch_default_sink(PulseSession& session) {
    return fetch_sink(session, QByteArray(DEFAULT_SINK_NAME), u"nenhuma saida de audio padrao"_s);
}

// Moves every stream that plays elsewhere to the sink. A stream may end meanwhile or refuse to move;
// that does not undo the switch, so refusals are not reported.
void move_streams_to(PulseSession& session, std::uint32_t sink_index) {
    // Works in two steps, since the streams have to be known before they can be moved. If the list
    // cannot be had, nothing is moved and the new default stands.
    SinkInputs inputs;
    if (!session.finish(
            {pa_context_get_sink_input_info_list(session.context(), on_sink_input_listed, &inputs)},
            u"falha ao listar os fluxos de audio"_s)) {
        return;
    }
    QList<pa_operation*> moves;
    for (const auto& [stream, sink] : inputs.streams) {
        // With target sink 2, a stream on sink 1 is moved and one already on sink 2 is left alone.
        if (sink == sink_index) continue;
        moves.append(
            pa_context_move_sink_input_by_index(session.context(), stream, sink_index, on_done, nullptr));
    }
    // finish() would give up at once on a null request; without the nulls it waits for the moves
    // that were sent, before the session closes.
    moves.removeAll(nullptr);
    if (!moves.isEmpty()) session.finish(moves, u"falha ao mover os fluxos de audio"_s);
}

}  // namespace

// Only stores the settings; nothing connects until a call is made.
PulseAudioEndpoints::PulseAudioEndpoints(QString server, std::chrono::milliseconds timeout)
    : server_(std::move(server)), timeout_(timeout) {}

AudioReply<QList<AudioEndpoint>> PulseAudioEndpoints::list_outputs() {
    using Reply = AudioReply<QList<AudioEndpoint>>;
    return guarded<QList<AudioEndpoint>>([this]() -> Reply {
        PulseSession session(server_, timeout_);
        if (!session.connected()) return Reply::failure(session.error());
        // Without the server's answer the list simply has no default.
        ServerInfo server;
        SinkList sinks;
        const QString what = u"falha ao listar as saidas de audio"_s;
        // Both requests go out together and share one wait, so the answers may come in either
        // order.
        if (!session.finish({pa_context_get_server_info(session.context(), on_server_info, &server),
                             pa_context_get_sink_info_list(session.context(), on_sink_listed, &sinks)},
                            what)) {
            return Reply::failure(session.error());
        }
        // The list can break off with an error although the request finished; a partial list is
        // not returned.
        if (sinks.failed) return Reply::failure(what + u": "_s + session.last_error());
        for (AudioEndpoint& endpoint : sinks.endpoints) {
            // Sinks that cannot play were left out, so when the default is one of them no entry is
            // marked.
            endpoint.is_default = server.answered && endpoint.id == server.default_sink;
        }
        return Reply::success(sinks.endpoints);
    });
}

// Returns the sink's name, which is the id list_outputs() gives it. The name can be empty when the
// server reports no default, and it is not checked whether that sink can play.
AudioReply<QString> PulseAudioEndpoints::default_output() {
    using Reply = AudioReply<QString>;
    return guarded<QString>([this]() -> Reply {
        PulseSession session(server_, timeout_);
        if (!session.connected()) return Reply::failure(session.error());
        ServerInfo server;
        if (!session.finish({pa_context_get_server_info(session.context(), on_server_info, &server)},
                            u"falha ao consultar a saida de audio padrao"_s)) {
            return Reply::failure(session.error());
        }
        if (!server.answered) return Reply::failure(u"falha ao consultar a saida de audio padrao"_s);
        return Reply::success(server.default_sink);
    });
}

AudioStatus PulseAudioEndpoints::set_default_output(const QString& id) {
    return guarded<std::monostate>([this, &id]() -> AudioStatus {
        // Names beginning with @ are the server's own aliases, such as the default sink's, and
        // would resolve to some other output; they are refused before connecting.
        if (id.isEmpty() || id.startsWith(u'@'))
            return AudioStatus::failure(u"saida de audio nao encontrada: "_s + id);
        PulseSession session(server_, timeout_);
        if (!session.connected()) return AudioStatus::failure(session.error());
        const QString missing = u"saida de audio nao encontrada: "_s + id;
        // Looked up first to give an unknown id its own message and to get the index that moving
        // the streams needs.
        const std::optional<SinkDetails> sink = fetch_sink(session, id.toUtf8(), missing);
        if (!sink) return AudioStatus::failure(session.error());
        // An output with nothing plugged in is treated as not found, in line with list_outputs()
        // leaving it out.
        if (!sink->playable) return AudioStatus::failure(missing);
        bool switched = false;
        const QByteArray name = sink->name.toUtf8();
        if (!session.finish(
                {pa_context_set_default_sink(session.context(), name.constData(), on_done, &switched)},
                u"falha ao definir a saida de audio padrao"_s)) {
            return AudioStatus::failure(session.error());
        }
        // finish() failing means no answer came; here the server answered and declined.
        if (!switched)
            return AudioStatus::failure(u"falha ao definir a saida de audio padrao: "_s +
                                        session.last_error());
        // Comes after the confirmed switch, so a refused one leaves running streams where they
        // are.
        move_streams_to(session, sink->index);
        return audio_done();
    });
}

AudioReply<int> PulseAudioEndpoints::output_volume() {
    using Reply = AudioReply<int>;
    return guarded<int>([this]() -> Reply {
        PulseSession session(server_, timeout_);
        if (!session.connected()) return Reply::failure(session.error());
        const std::optional<SinkDetails> sink = fetch_default_sink(session);
        if (!sink) return Reply::failure(session.error());
        return Reply::success(level_of(sink->volume));
    });
}

AudioStatus PulseAudioEndpoints::set_output_volume(int level) {
    return guarded<std::monostate>([this, level]() -> AudioStatus {
        PulseSession session(server_, timeout_);
        if (!session.connected()) return AudioStatus::failure(session.error());
        const std::optional<SinkDetails> sink = fetch_default_sink(session);
        if (!sink) return AudioStatus::failure(session.error());
        // Scaling keeps the balance between the channels, as the desktop's own slider does.
        pa_cvolume volume = sink->volume;
        // For level 50 the target is 32768: channels at 65536 and 32768 become 32768 and 16384,
        // the loudest taking the target and the other keeping its ratio.
        const pa_volume_t target = raw_volume_of(level);
        if (pa_cvolume_valid(&volume)) {
            pa_cvolume_scale(&volume, target);
        } else {
            // A volume that is not valid has no balance to keep, so all channels get the target.
            // The count is at least 1 because a volume needs a channel.
            pa_cvolume_set(&volume, std::max<unsigned>(sink->channels, 1), target);
        }
        bool set = false;
        if (!session.finish(
                {pa_context_set_sink_volume_by_index(session.context(), sink->index, &volume, on_done, &set)},
                u"falha ao definir o volume"_s)) {
            return AudioStatus::failure(session.error());
        }
        // The flag stays false unless the server confirms, so a refusal is not taken for success.
        if (!set) return AudioStatus::failure(u"falha ao definir o volume: "_s + session.last_error());
        return audio_done();
    });
}

AudioReply<bool> PulseAudioEndpoints::output_muted() {
    using Reply = AudioReply<bool>;
    return guarded<bool>([this]() -> Reply {
        PulseSession session(server_, timeout_);
        if (!session.connected()) return Reply::failure(session.error());
        const std::optional<SinkDetails> sink = fetch_default_sink(session);
        if (!sink) return Reply::failure(session.error());
        // This is the sink's own mute switch; a volume of 0 does not count as muted.
        return Reply::success(sink->muted);
    });
}

AudioStatus PulseAudioEndpoints::set_output_muted(bool muted) {
    return guarded<std::monostate>([this, muted]() -> AudioStatus {
        PulseSession session(server_, timeout_);
        if (!session.connected()) return AudioStatus::failure(session.error());
        const std::optional<SinkDetails> sink = fetch_default_sink(session);
        if (!sink) return AudioStatus::failure(session.error());
        bool set = false;
        // Addressed by the index just looked up, so if the default changes in between, the request
        // still goes to the sink that was found.
        if (!session.finish({pa_context_set_sink_mute_by_index(session.context(), sink->index, muted ? 1 : 0,
                                                               on_done, &set)},
                            u"falha ao silenciar a saida de audio"_s)) {
            return AudioStatus::failure(session.error());
        }
        if (!set)
            return AudioStatus::failure(u"falha ao silenciar a saida de audio: "_s + session.last_error());
        return audio_done();
    });
}

}  // namespace nuvero::platform
