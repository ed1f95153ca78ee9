#pragma once
// The short-lived HTTP server on 127.0.0.1 that receives the browser's redirect at the end of a Google
// sign-in. It listens on a port the system picks, serves on a thread of its own, fills the callback record
// from the first request that carries this flow's state, and shows the browser the flow's verdict. It
// lives for one flow: the destructor shuts it down.

#include <QString>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>

namespace nuvero::backup {

inline const QString CALLBACK_PATH = QStringLiteral("/oauth2callback");

struct OAuthCallback {
    std::optional<QString> code;
    std::optional<QString> error;
};

class OAuthCallbackServer {
public:
    // `verdict_wait_ms`: how long the browser's request waits for the flow's verdict.
    explicit OAuthCallbackServer(QString expected_state, int verdict_wait_ms = 60000);
    ~OAuthCallbackServer();
    OAuthCallbackServer(const OAuthCallbackServer&) = delete;
    OAuthCallbackServer& operator=(const OAuthCallbackServer&) = delete;

    // Starts listening; the redirect URI, or nothing when no port could be opened.
    std::optional<QString> start();
    std::optional<OAuthCallback> wait_for_callback(int timeout_ms);
    void finish_success();
    void finish_error(const QString& message);
    // Stops serving once a page being answered is written; idempotent.
    void shutdown();

    struct Shared;

private:
    std::shared_ptr<Shared> shared_;
    class Thread;
    std::unique_ptr<Thread> thread_;
};

// The pages shown in the browser (also used by tests to recognise them).
QByteArray oauth_result_page(const QString& title, const QString& message);
QByteArray oauth_success_page();

}  // namespace nuvero::backup
