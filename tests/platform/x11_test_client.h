#pragma once
// The test's own X11 connection, kept out of the test file so X11's macros never meet Qt's. It plays the
// window manager when asked: it publishes a client list and catches the requests sent to the root window.

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace nuvero::testing {

struct RootMessage {
    unsigned long window = 0;
    QByteArray type;  // the message's atom name
    QList<long> data;
};

class X11TestClient {
public:
    X11TestClient();
    ~X11TestClient();
    X11TestClient(const X11TestClient&) = delete;
    X11TestClient& operator=(const X11TestClient&) = delete;

    bool opened() const;
    // The window that has the input focus (0 for none, 1 for the pointer root).
    unsigned long focus();
    void set_focus_to_root();

    // Window-manager role: redirect the root window's map and client requests to this connection, publish
    // `_NET_CLIENT_LIST` (mapping order) and mark a window minimised (unmapped, WM_STATE iconic).
    bool become_window_manager();
    void set_client_list(const QList<unsigned long>& windows);
    // Removes the list again: the root window's properties outlive the connection that set them.
    void clear_client_list();
    void minimise(unsigned long window);
    // The next client message sent to the root window / the next map request, within `timeout_ms`.
    std::optional<RootMessage> next_client_message(int timeout_ms);
    std::optional<unsigned long> next_map_request(int timeout_ms);

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace nuvero::testing
