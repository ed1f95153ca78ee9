#pragma once
// One Xlib connection of the Studio's own, for one keyboard operation. Xlib's default handlers end the
// process on a protocol error or a lost server; a connection opened here records its protocol errors
// instead, and a lost server only makes its requests fail. Not for the toolkit's connection.

#include <QString>

#include <optional>

struct _XDisplay;

namespace nuvero::platform {

class X11Connection {
public:
    // Opens `display_name`, or $DISPLAY when it is empty. Check opened() / error().
    explicit X11Connection(const QString& display_name);
    ~X11Connection();
    X11Connection(const X11Connection&) = delete;
    X11Connection& operator=(const X11Connection&) = delete;

    bool opened() const { return display_ != nullptr; }
    // Why no usable connection was opened (no display named, none reachable, no XTEST), in Portuguese.
    const QString& error() const { return error_; }
    _XDisplay* display() const { return display_; }
    // The display's name as used (":0" ...).
    const QString& name() const { return name_; }

    // Waits until the server has handled every request sent so far. Nothing when all went well, else the
    // first protocol error since the previous check or the lost connection, in Portuguese.
    std::optional<QString> sync();

private:
    _XDisplay* display_ = nullptr;
    QString name_;
    QString error_;
};

}  // namespace nuvero::platform
