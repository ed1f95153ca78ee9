#pragma once
// A short-lived client of OBS Studio's WebSocket server (obs-websocket 5, RPC version 1): connect, send one
// or a few requests, close. The interface is abstract so the action kind and the dialogs run against a
// fake in tests; make_obs_client() gives the real one. Every operation blocks its caller and throws one
// of the kinds of obs_errors.h.

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace nuvero::obs {

inline const QString OBS_HOST = QStringLiteral("127.0.0.1");
inline constexpr int OBS_DEFAULT_PORT = 4455;
inline constexpr int OBS_RPC_VERSION = 1;
inline constexpr std::chrono::milliseconds OBS_TIMEOUT{3000};

struct ObsSceneItem {
    QString source_name;
    qint64 scene_item_id = 0;

    friend bool operator==(const ObsSceneItem&, const ObsSceneItem&) = default;
};

// How to reach OBS. An absent port or password means the saved one; an empty password is used as is.
struct ObsClientOptions {
    QString host = OBS_HOST;
    std::optional<int> port;
    std::optional<QString> password;
    // Opening, each handshake message, each whole request and closing get this long each.
    std::chrono::milliseconds timeout = OBS_TIMEOUT;
};

class ObsClient {
public:
    virtual ~ObsClient() = default;

    // Opens the connection and completes the handshake.
    virtual void connect() = 0;
    // Closes the connection; safe to call twice and when never connected.
    virtual void close() noexcept = 0;
    // Sends one request; the response data (an empty object when OBS sent none).
    virtual QJsonObject call(const QString& request_type, const QJsonObject& request_data = {}) = 0;

    // Names in OBS's order; entries without a name (or items without an identifier) are dropped.
    QStringList get_scenes();
    QStringList get_inputs();
    QList<ObsSceneItem> get_scene_items(const QString& scene_name);

    void toggle_stream();
    void toggle_record();
    void toggle_record_pause();
    void switch_scene(const QString& scene_name);
    void toggle_input_mute(const QString& input_name);
    // Reads the first item showing `source_name` in the scene, then sets the opposite visibility.
    void toggle_source_visibility(const QString& scene_name, const QString& source_name);
};

// Connects on construction and closes when the scope ends, also on error.
class ObsSession {
public:
    explicit ObsSession(ObsClient& client) : client_(client) {
        try {
            client_.connect();
        } catch (...) {
            client_.close();
            throw;
        }
    }
    ~ObsSession() { client_.close(); }
    ObsSession(const ObsSession&) = delete;
    ObsSession& operator=(const ObsSession&) = delete;

private:
    ObsClient& client_;
};

using ObsClientFactory = std::function<std::unique_ptr<ObsClient>(const ObsClientOptions& options)>;

// The real client over QWebSocket. Throws ObsError "OBS remoto nao e suportado" for a host other than
// this computer. Runs a local event loop while it waits, so it belongs on a worker thread.
std::unique_ptr<ObsClient> make_obs_client(const ObsClientOptions& options = {});
// `factory`, or make_obs_client when it is empty.
ObsClientFactory obs_client_factory_or_default(ObsClientFactory factory);

}  // namespace nuvero::obs
