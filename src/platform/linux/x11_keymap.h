#pragma once
// A snapshot of the X server's keymap for the keyboard group active now: which key gives a keysym, alone
// or with Shift, and which keycodes carry no symbol at all (the spare ones).

#include "platform/linux/x11_connection.h"

#include <QHash>
#include <QList>
#include <QtGlobal>

#include <functional>
#include <optional>

namespace nuvero::platform {

struct KeyPosition {
    int keycode = 0;
    // The keysym is on the Shift level of that key.
    bool shift = false;
    friend bool operator==(const KeyPosition&, const KeyPosition&) = default;
};

class X11Keymap {
public:
    // Reads the keymap through an opened connection.
    explicit X11Keymap(X11Connection& connection);

    // The key that gives `keysym` in the active group, unshifted keys first, lower keycodes first, skipping
    // keycodes that `skip` rejects. With `allow_shift` false only unshifted keys count.
    std::optional<KeyPosition> find(quint32 keysym, bool allow_shift,
                                    const std::function<bool(int keycode)>& skip = {}) const;
    // Keycodes without any symbol, ascending.
    const QList<int>& empty_keycodes() const { return empty_keycodes_; }
    // The first symbol of a keycode in the core keymap (0 when none).
    quint32 first_keysym(int keycode) const { return first_keysyms_.value(keycode, 0); }

private:
    QHash<quint32, QList<KeyPosition>> positions_;
    QList<int> empty_keycodes_;
    QHash<int, quint32> first_keysyms_;
};

}  // namespace nuvero::platform
