/*
 * Runs a small HTTP server on a loopback port in its own thread, catches the redirect that ends
 * the browser's sign-in and passes its code or error to the thread that waits for it. Both threads
 * share one state block under a mutex: the callback travels to the waiter, the verdict travels
 * back. The browser's request is held open meanwhile, so its page can show the real outcome. The
 * order is start, wait_for_callback, finish_success or finish_error, then shutdown, which the
 * destructor also runs.
 */
#include "backup/oauth_callback_server.h"

#include "shell/logging.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QUrlQuery>

#include <chrono>

namespace nuvero::backup {

namespace {

constexpr qsizetype MAX_REQUEST_HEAD_BYTES = 16 * 1024;

void log(const QString& message) {
    shell::print_line(QStringLiteral("[GOOGLE_OAUTH] ") + message);
}

enum class Verdict { Processing, Success, Error };

const char* PAGE_STYLE =
    "body{margin:0;min-height:100vh;display:flex;align-items:center;justify-content:center;"
    "background:#050505;color:#ffffff;font-family:\"Segoe UI\",Arial,sans-serif}"
    ".card{max-width:560px;margin:24px;padding:32px;background:#101010;border:1px solid #2a2238;"
    "border-radius:18px;text-align:center}"
    ".mark{width:54px;height:54px;margin:0 auto 16px;border-radius:16px;display:flex;align-items:center;"
    "justify-content:center;font-size:28px;color:#A77CFF;background:rgba(167,124,255,0.12)}"
    "p{color:#b9b6c4}";

// Puts the title in as given, so callers escape it first. The card and body are left open for the
// caller to close.
QByteArray page_head(const QByteArray& title) {
    return "<!DOCTYPE html><html lang=\"pt-BR\"><head><meta charset=\"utf-8\"><title>" + title +
           "</title><style>" + PAGE_STYLE + "</style></head><body><div class=\"card\">";
}

// The length is counted in bytes, so the body must already be encoded. An empty body, as in the
// 404 answer, carries no content type.
QByteArray http_response(int status, const QByteArray& body) {
    const QByteArray reason = status == 200 ? "OK" : "Not Found";
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\n";
    if (!body.isEmpty()) head += "Content-Type: text/html; charset=utf-8\r\n";
    head += "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n";
    return head + body;
}

}  // namespace

// Title and message are both escaped, so text passed to finish_error is shown literally: "<b>"
// reaches the page as "&lt;b&gt;".
QByteArray oauth_result_page(const QString& title, const QString& message) {
    const QByteArray escaped_title = title.toHtmlEscaped().toUtf8();
    return page_head(escaped_title) + "<div class=\"mark\">!</div><h1>" + escaped_title + "</h1><p>" +
           message.toHtmlEscaped().toUtf8() + "</p><p>Voce pode fechar esta aba.</p></div></body></html>";
}

// The script counts from 5 down to 0 in one-second steps and then tries to close the tab. Browsers
// may refuse that for a tab no script opened, hence the text about closing it by hand.
QByteArray oauth_success_page() {
    return page_head("Login concluido") +
           "<div class=\"mark\">\xE2\x9C\x93</div><h1>Login conclu&iacute;do</h1>"
           "<p>Voc&ecirc; j&aacute; pode voltar ao Nuvero Studio.</p>"
           "<div class=\"status\"><p>Esta aba ser&aacute; fechada automaticamente em <span "
           "id=\"counter\">5</span>"
           " segundos.</p><p>Se isso n&atilde;o acontecer, voc&ecirc; pode fech&aacute;-la "
           "manualmente.</p></div>"
           "</div><script>var left=5;var timer=setInterval(function(){left-=1;"
           "document.getElementById('counter').textContent=left;if(left<=0){clearInterval(timer);"
           "window.close();}},1000);</script></body></html>";
}

// Owned jointly by the server object and its thread, so either may outlive the other. The mutex
// guards the callback, the verdict with its message, and the stopping flag; the expected state and
// wait time are set before the thread starts and only read afterwards. One condition variable
// serves both directions, so each waiter tests its own condition.
struct OAuthCallbackServer::Shared {
    QString expected_state;
    int verdict_wait_ms = 60000;
    std::mutex mutex;
    std::condition_variable changed;
    std::optional<OAuthCallback> callback;
    Verdict verdict = Verdict::Processing;
    QString verdict_message;
    bool stopping = false;

    QByteArray answer(const QByteArray& request_head);
};

// Runs on the server's thread and may block there until the verdict is known, which also holds up
// that thread's event loop.
QByteArray OAuthCallbackServer::Shared::answer(const QByteArray& request_head) {
    const QList<QByteArray> request_line = request_head.left(request_head.indexOf("\r\n")).split(' ');
    const QUrl target(QString::fromUtf8(request_line.value(1)));
    // The path only: the query carries the authorization code and is never written to the log.
    log(QStringLiteral("CALLBACK_REQUEST: path=%1").arg(target.path()));
    if (request_line.value(0) != "GET" || target.path() != CALLBACK_PATH) return http_response(404, {});

    const QUrlQuery query(target);
    // An empty parameter counts as absent. Values are fully decoded, so a code sent as "4%2Fabc"
    // is returned as "4/abc".
    const auto first = [&query](const QString& name) -> std::optional<QString> {
        if (!query.hasQueryItem(name)) return std::nullopt;
        const QString value = query.queryItemValue(name, QUrl::FullyDecoded);
        if (value.isEmpty()) return std::nullopt;
        return value;
    };
    const std::optional<QString> state = first(QStringLiteral("state"));
    // Held until the answer is chosen, except during the wait for the verdict, which releases it
    // so that the finish methods can get in.
    std::unique_lock lock(mutex);
    if (state.value_or(QString()) != expected_state) {
        log(QStringLiteral("CALLBACK_STATE_INVALID"));
        // A foreign state is also recorded as a result, so the waiting login ends at once with
        // "invalid_state" instead of running into its timeout.
        if (!callback) callback = OAuthCallback{std::nullopt, QStringLiteral("invalid_state")};
        changed.notify_all();
        return http_response(
            200,
            oauth_result_page(QStringLiteral("Login recusado"),
                              QStringLiteral("A resposta recebida nao pertence a este fluxo de login.")));
    }
    log(QStringLiteral("CALLBACK_STATE_VALID"));
    const OAuthCallback received{first(QStringLiteral("code")), first(QStringLiteral("error"))};
    log(QStringLiteral("CALLBACK_CODE_PRESENT: %1")
            .arg(received.code ? QStringLiteral("True") : QStringLiteral("False")));
    // The first result stays; a page reload or a second request cannot replace what the login
    // thread may already have taken.
    if (!callback) callback = received;
    changed.notify_all();
    // Refusals, other errors and a missing code are answered immediately: with no code to exchange
    // there is no verdict to wait for.
    if (received.error == QStringLiteral("access_denied"))
        return http_response(
            200, oauth_result_page(QStringLiteral("Login cancelado"),
                                   QStringLiteral("Nenhuma alteracao foi feita no Nuvero Studio.")));
    if (received.error)
        return http_response(200, oauth_result_page(QStringLiteral("Login nao concluido"),
                                                    QStringLiteral("O Google nao concluiu a autorizacao.")));
    if (!received.code)
        return http_response(
            200, oauth_result_page(
                     QStringLiteral("Login nao concluido"),
                     QStringLiteral("O Google nao retornou os dados necessarios para concluir o login.")));
    // Returns at once if the verdict is already set. When the time runs out, or shutdown comes
    // without a verdict, the code falls through to the neutral "em processamento" page.
    changed.wait_for(lock, std::chrono::milliseconds(verdict_wait_ms),
                     [this] { return verdict != Verdict::Processing || stopping; });
    if (verdict == Verdict::Success) return http_response(200, oauth_success_page());
    if (verdict == Verdict::Error)
        return http_response(
            200, oauth_result_page(QStringLiteral("Login nao concluido"),
                                   verdict_message.isEmpty()
                                       ? QStringLiteral("Nao foi possivel concluir o login no Nuvero Studio.")
                                       : verdict_message));
    return http_response(
        200, oauth_result_page(QStringLiteral("Login em processamento"),
                               QStringLiteral("Volte ao Nuvero Studio para conferir o resultado.")));
}

class OAuthCallbackServer::Thread : public QThread {
public:
    explicit Thread(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}

    std::optional<quint16> port;
    // Guards port and ready, the handshake by which start() learns whether listening worked.
    std::mutex started_mutex;
    std::condition_variable started;
    bool ready = false;

protected:
    void run() override {
        // Created inside run() so that the server and its sockets belong to this thread and its
        // event loop. Port 0 lets the system pick a free port.
        QTcpServer server;
        // Loopback only: the redirect comes from the browser on this computer.
        const bool listening = server.listen(QHostAddress(QHostAddress::LocalHost), 0);
        {
            std::lock_guard lock(started_mutex);
            if (listening) port = server.serverPort();
            // Set on failure as well, otherwise start() would wait forever; an empty port is what
            // tells it that listening failed.
            ready = true;
        }
        started.notify_all();
        if (!listening) return;
        QObject::connect(&server, &QTcpServer::newConnection, &server, [this, &server] {
            while (QTcpSocket* socket = server.nextPendingConnection()) serve(socket);
        });
        exec();
        server.close();
    }

private:
    void serve(QTcpSocket* socket) {
        // Each connection has its own buffer because a request head may arrive in pieces: until
        // the blank line shows up, the handler just returns and waits for more data.
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            buffer->append(socket->readAll());
            // Checked before looking for the end of the head: 16384 bytes still pass, one more
            // drops the connection without an answer.
            if (buffer->size() > MAX_REQUEST_HEAD_BYTES) {
                socket->abort();
                return;
            }
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0) return;
            const QByteArray response = shared_->answer(buffer->left(end));
            buffer->clear();
            socket->write(response);
            // Written before the server may stop, so the browser always gets its page.
            socket->waitForBytesWritten(2000);
            socket->disconnectFromHost();
        });
    }

    std::shared_ptr<Shared> shared_;
};

OAuthCallbackServer::OAuthCallbackServer(QString expected_state, int verdict_wait_ms)
    : shared_(std::make_shared<Shared>()) {
    shared_->expected_state = std::move(expected_state);
    shared_->verdict_wait_ms = verdict_wait_ms;
}

OAuthCallbackServer::~OAuthCallbackServer() {
    shutdown();
}

// Blocks until the thread has reported its port, since the redirect address cannot be built
// without it. While a thread is already held, a further call returns nothing and starts no second
// listener.
std::optional<QString> OAuthCallbackServer::start() {
    if (thread_) return std::nullopt;
    thread_ = std::make_unique<Thread>(shared_);
    thread_->start();
    std::unique_lock lock(thread_->started_mutex);
    thread_->started.wait(lock, [this] { return thread_->ready; });
    if (!thread_->port) return std::nullopt;
    log(QStringLiteral("CALLBACK_SERVER_STARTED"));
    return QStringLiteral("http://127.0.0.1:%1%2").arg(*thread_->port).arg(CALLBACK_PATH);
}

// Returns immediately if the callback came earlier, and nothing on timeout. The callback is
// copied, not taken, so a later call sees it again.
std::optional<OAuthCallback> OAuthCallbackServer::wait_for_callback(int timeout_ms) {
    std::unique_lock lock(shared_->mutex);
    shared_->changed.wait_for(lock, std::chrono::milliseconds(timeout_ms),
                              [this] { return shared_->callback.has_value(); });
    return shared_->callback;
}

// Wakes the request held in answer(). It has to come before shutdown for the browser to show the
// outcome, as stopping ends the same wait.
void OAuthCallbackServer::finish_success() {
    std::lock_guard lock(shared_->mutex);
    shared_->verdict = Verdict::Success;
    shared_->changed.notify_all();
}

void OAuthCallbackServer::finish_error(const QString& message) {
    std::lock_guard lock(shared_->mutex);
    shared_->verdict = Verdict::Error;
    shared_->verdict_message = message;
    shared_->changed.notify_all();
}

// Does nothing once the thread is gone, so an explicit call followed by the destructor is fine.
void OAuthCallbackServer::shutdown() {
    if (!thread_) return;
    log(QStringLiteral("CALLBACK_SERVER_SHUTDOWN_START"));
    {
        std::lock_guard lock(shared_->mutex);
        // Must precede quit(): that only ends the event loop and cannot interrupt an answer still
        // waiting for its verdict.
        shared_->stopping = true;
        shared_->changed.notify_all();
    }
    thread_->quit();
    // After two seconds the object is given up rather than destroyed, because destroying a QThread
    // that is still running brings the program down.
    if (!thread_->wait(2000)) {
        // Leaves the thread to end on its own; its state is shared, so nothing dangles.
        thread_.release();
    }
    thread_.reset();
    log(QStringLiteral("CALLBACK_SERVER_SHUTDOWN_OK"));
}

}  // namespace nuvero::backup
