// Qt headers first: the X11 headers define macros (Bool, Status...) that break Qt's.
#include "platform/linux/xtest_keyboard.h"

#include "platform/linux/spare_keycodes.h"
#include "platform/linux/x11_connection.h"
#include "platform/linux/x11_key_names.h"
#include "platform/linux/x11_keymap.h"

#include <QHash>
#include <QList>

#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace nuvero::platform {

using namespace Qt::StringLiterals;

namespace {

using Clock = SpareKeycodes::Clock;

// Characters typed between two round trips, so a refused event is noticed before much more is sent.
constexpr int CHARACTERS_PER_SYNC = 256;

// "'€' (U+20AC)".
QString character_label(char32_t code_point) {
    // Pads the hex number to at least four digits: 0x41 becomes 'A' (U+0041), while 0x1F600 keeps
    // its five digits.
    return u"'%1' (U+%2)"_s.arg(QString::fromUcs4(&code_point, 1),
                                QString::number(uint(code_point), 16).toUpper().rightJustified(4, u'0'));
}

// Lets the three public operations report a caught exception as an ordinary failure outcome.
KeyboardOutcome unexpected(const char* what) {
    return KeyboardOutcome::failure(u"Erro inesperado no teclado X11: %1"_s.arg(QString::fromUtf8(what)));
}

}  // namespace

class XTestKeyboard::Engine {
public:
    Engine(const QString& display_name, std::chrono::milliseconds settle_time)
        : display_name_(display_name), spares_(settle_time) {}

    ~Engine() {
        try {
            shut_down();
        } catch (...) {
            // Going away: a keymap left with a lent symbol on a spare key is harmless.
        }
    }

    void shut_down() {
        {
            std::lock_guard lock(mutex_);
            if (stopping_) return;
            // From here on no operation starts, so the restorer thread is no longer started either.
            stopping_ = true;
        }
        wake_.notify_all();
        if (restorer_.joinable()) restorer_.join();
        std::lock_guard lock(mutex_);
        release_held_keys();
        restore(spares_.restorable());
    }

    KeyboardOutcome type_text(const QString& text) {
        std::unique_lock lock(mutex_);
        if (stopping_) return shut_down_outcome();
        X11Connection connection(display_name_);
        if (const std::optional<KeyboardOutcome> refused = unusable(connection)) return *refused;
        Display* display = connection.display();
        const X11Keymap keymap = read_keymap(connection);
        const auto lent = [this](int keycode) { return spares_.is_lent(keycode); };
        std::optional<KeyPosition> shift = keymap.find(XK_Shift_L, false, lent);
        if (!shift) shift = keymap.find(XK_Shift_R, false, lent);

        QList<int> pending;  // spare keycodes pressed since the last round trip
        int since_sync = 0;
        for (const uint code_point : text.toUcs4()) {
            const quint32 keysym = keysym_for_character(char32_t(code_point));
            std::optional<KeyPosition> position = keymap.find(keysym, shift.has_value(), lent);
            if (!position) {
                QString error;
                const std::optional<int> keycode = borrow(connection, keysym, pending, error);
                if (!keycode) {
                    if (error.isEmpty()) {
                        error = u"Nenhuma tecla livre na tela X11 para digitar o caractere %1"_s.arg(
                            character_label(char32_t(code_point)));
                    }
                    return KeyboardOutcome::failure(error);
                }
                position = KeyPosition{*keycode, false};
                pending.append(*keycode);
            }
            if (position->shift) XTestFakeKeyEvent(display, uint(shift->keycode), True, CurrentTime);
            XTestFakeKeyEvent(display, uint(position->keycode), True, CurrentTime);
            XTestFakeKeyEvent(display, uint(position->keycode), False, CurrentTime);
            if (position->shift) XTestFakeKeyEvent(display, uint(shift->keycode), False, CurrentTime);
            if (++since_sync >= CHARACTERS_PER_SYNC) {
                since_sync = 0;
                if (const std::optional<QString> error = sync_and_touch(connection, pending)) {
                    return KeyboardOutcome::failure(*error);
                }
            }
        }
        const std::optional<QString> error = sync_and_touch(connection, pending);
        wake_.notify_all();
        return error ? KeyboardOutcome::failure(*error) : KeyboardOutcome::success();
    }

    KeyboardOutcome key_down(const QString& key) {
        const std::optional<quint32> keysym = keysym_for_key_name(key);
        if (!keysym) return KeyboardOutcome::failure(u"Tecla desconhecida: "_s + key);
        std::unique_lock lock(mutex_);
        if (stopping_) return shut_down_outcome();
        X11Connection connection(display_name_);
        if (const std::optional<KeyboardOutcome> refused = unusable(connection)) return *refused;
        const X11Keymap keymap = read_keymap(connection);
        const auto lent = [this](int keycode) { return spares_.is_lent(keycode); };

        HeldKey held;
        if (const std::optional<KeyPosition> position = keymap.find(*keysym, false, lent)) {
            held.keycode = position->keycode;
        } else {
            QString error;
            QList<int> pending;
            const std::optional<int> keycode = borrow(connection, *keysym, pending, error);
            if (!keycode) {
                if (error.isEmpty()) error = u"Nenhuma tecla livre na tela X11 para a tecla "_s + key;
                return KeyboardOutcome::failure(error);
            }
            held = {*keycode, true};
            spares_.hold(held.keycode);
        }
        XTestFakeKeyEvent(connection.display(), uint(held.keycode), True, CurrentTime);
        if (const std::optional<QString> error = connection.sync()) {
            if (held.lent) spares_.release(held.keycode, Clock::now());
            wake_.notify_all();
            return KeyboardOutcome::failure(*error);
        }
        held_[key].append(held);
        return KeyboardOutcome::success();
    }

    KeyboardOutcome key_up(const QString& key) {
        const std::optional<quint32> keysym = keysym_for_key_name(key);
        if (!keysym) return KeyboardOutcome::failure(u"Tecla desconhecida: "_s + key);
        std::unique_lock lock(mutex_);
        // Keys still held were released at shutdown.
        if (stopping_) return shut_down_outcome();
        std::optional<HeldKey> held;
        if (const auto found = held_.find(key); found != held_.end()) {
            held = found->takeLast();
            if (found->isEmpty()) held_.erase(found);
        }
        X11Connection connection(display_name_);
        const std::optional<KeyboardOutcome> refused = unusable(connection);
        std::optional<QString> error;
        if (!refused) {
            std::optional<int> keycode;
            if (held) {
                keycode = held->keycode;
            } else {
                // Not pressed through here: release the key that carries it, if any is down at all.
                const X11Keymap keymap = read_keymap(connection);
                const auto lent = [this](int code) { return spares_.is_lent(code); };
                if (const std::optional<KeyPosition> position = keymap.find(*keysym, false, lent)) {
                    keycode = position->keycode;
                } else if (const auto choice = spares_.choose(*keysym, Clock::now());
                           choice.kind == SpareKeycodes::Choice::Kind::Ready) {
                    keycode = choice.keycode;
                }
            }
            if (keycode) {
                XTestFakeKeyEvent(connection.display(), uint(*keycode), False, CurrentTime);
                error = connection.sync();
            }
        }
        if (held && held->lent) {
            spares_.release(held->keycode, Clock::now());
            wake_.notify_all();
        }
        if (refused) return *refused;
        return error ? KeyboardOutcome::failure(*error) : KeyboardOutcome::success();
    }

private:
    struct HeldKey {
        int keycode = 0;
        bool lent = false;  // a spare keycode lent for this press
    };

    static KeyboardOutcome shut_down_outcome() {
        return KeyboardOutcome::unavailable(u"O teclado simulado foi encerrado com o Studio"_s);
    }

    // Releases every key a key_down left pressed (a macro cut short by the exit). Lock held.
    void release_held_keys() {
        if (held_.isEmpty()) return;
        X11Connection connection(display_name_);
        for (const QList<HeldKey>& keys : std::as_const(held_)) {
            for (const HeldKey& key : keys) {
                if (connection.opened()) {
                    XTestFakeKeyEvent(connection.display(), uint(key.keycode), False, CurrentTime);
                }
                if (key.lent) spares_.release(key.keycode, Clock::now());
            }
        }
        held_.clear();
        if (connection.opened()) (void)connection.sync();
    }

    // Why nothing can be sent through the connection, or nothing when it is usable.
    static std::optional<KeyboardOutcome> unusable(X11Connection& connection) {
        if (!connection.opened()) return KeyboardOutcome::unavailable(connection.error());
        int event_base = 0;
        int error_base = 0;
        int major = 0;
        int minor = 0;
        if (!XTestQueryExtension(connection.display(), &event_base, &error_base, &major, &minor)) {
            return KeyboardOutcome::unavailable(
                u"A tela X11 %1 nao oferece a extensao XTEST para simular o teclado"_s.arg(
                    connection.name()));
        }
        return std::nullopt;
    }

    // The keymap as it is now; lent keycodes that someone else remapped meanwhile are forgotten.
    X11Keymap read_keymap(X11Connection& connection) {
        X11Keymap keymap(connection);
        spares_.refresh(keymap.empty_keycodes(),
                        [&keymap](int keycode) { return keymap.first_keysym(keycode); });
        return keymap;
    }

    // Round trip, then the spare keycodes pressed before it start resting from now.
    std::optional<QString> sync_and_touch(X11Connection& connection, QList<int>& pending) {
        // The time is taken after the round trip, so the rest counts from when the server had
        // handled the events, not from when they were queued. Keycodes are marked and pending is
        // cleared even if the sync reports an error.
        std::optional<QString> error = connection.sync();
        const Clock::time_point now = Clock::now();
        for (const int keycode : pending) spares_.used(keycode, now);
        pending.clear();
        return error;
    }

    // A spare keycode that carries `keysym`, lending one when needed and waiting (lock held) while every
    // spare keycode is still settling. Nothing when none can be had; `error` then says why when the
    // display refused something, and stays empty when there is simply no spare keycode.
    std::optional<int> borrow(X11Connection& connection, quint32 keysym, QList<int>& pending,
                              QString& error) {
        for (;;) {
            const SpareKeycodes::Choice choice = spares_.choose(keysym, Clock::now());
            switch (choice.kind) {
                case SpareKeycodes::Choice::Kind::Ready:
                    return choice.keycode;
                case SpareKeycodes::Choice::Kind::Remap: {
                    KeySym symbols[2] = {KeySym(keysym), KeySym(keysym)};
                    XChangeKeyboardMapping(connection.display(), choice.keycode, 2, symbols, 1);
                    if (const std::optional<QString> refused = connection.sync()) {
                        error = *refused;
                        return std::nullopt;
                    }
                    spares_.lent(choice.keycode, keysym, Clock::now());
                    start_restorer();
                    return choice.keycode;
                }
                case SpareKeycodes::Choice::Kind::Wait:
                    // The events sent so far start their rest before the wait is measured.
                    if (!pending.isEmpty()) {
                        if (const std::optional<QString> refused = sync_and_touch(connection, pending)) {
                            error = *refused;
                            return std::nullopt;
                        }
                        continue;
                    }
                    std::this_thread::sleep_until(choice.retry_at);
                    continue;
                case SpareKeycodes::Choice::Kind::Exhausted:
                    return std::nullopt;
            }
        }
    }

    void start_restorer() {
        // Called with the lock held, so two loans cannot start two threads.
        if (!restorer_.joinable()) restorer_ = std::thread([this] { restore_when_rested(); });
    }

    // The restorer thread: gives each lent keycode its empty mapping back once it has rested.
    void restore_when_rested() {
        std::unique_lock lock(mutex_);
        while (!stopping_) {
            // Worked out again on every pass, so early or spurious wake-ups do no harm. Both waits
            // free the lock while sleeping.
            const std::optional<Clock::time_point> next = spares_.next_restore_time();
            if (!next) {
                wake_.wait(lock);
            } else if (Clock::now() < *next) {
                // With a settle time of 1000 ms, a keycode used at 0 is due at 1000; if it is used
                // again at 600, the next pass finds 1600 and waits on.
                wake_.wait_until(lock, *next);
            } else {
                try {
                    restore(spares_.due_for_restore(Clock::now()));
                } catch (...) {
                    // Nothing to report to; the keycodes are forgotten below so the loop cannot spin.
                    for (const int keycode : spares_.due_for_restore(Clock::now())) spares_.restored(keycode);
                }
            }
        }
    }

    // Empties the keycodes that still carry what was lent to them. Lock held.
    void restore(const std::vector<int>& keycodes) {
        // Avoids opening a connection for nothing, as at shutdown when no keycode was lent.
        if (keycodes.empty()) return;
        X11Connection connection(display_name_);
        if (connection.opened()) {
            Display* display = connection.display();
            for (const int keycode : keycodes) {
                int per_keycode = 0;
                KeySym* current = XGetKeyboardMapping(display, KeyCode(keycode), 1, &per_keycode);
                // If another program has remapped the keycode since, its first symbol differs and
                // its mapping is left alone.
                const bool still_ours =
                    current && per_keycode > 0 && quint32(current[0]) == spares_.lent_keysym(keycode);
                if (current) XFree(current);
                if (!still_ours) continue;
                KeySym nothing = NoSymbol;
                XChangeKeyboardMapping(display, keycode, 1, &nothing, 1);
            }
            (void)connection.sync();
        }
        // Runs after the loop, which still needs lent_keysym. Loans are forgotten even when the
        // display did not open, so the restorer does not retry them endlessly.
        for (const int keycode : keycodes) spares_.restored(keycode);
    }

    const QString display_name_;
    // Guards stopping_, spares_, held_ and the start of restorer_.
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread restorer_;
    SpareKeycodes spares_;
    // Presses not yet released, by key name as given, oldest first; a name with none has no entry.
    QHash<QString, QList<HeldKey>> held_;
};

XTestKeyboard::XTestKeyboard(const QString& display_name, std::chrono::milliseconds settle_time)
    : engine_(std::make_unique<Engine>(display_name, settle_time)) {}

// Defined here because unique_ptr needs the complete Engine to destroy it.
XTestKeyboard::~XTestKeyboard() = default;

void XTestKeyboard::shut_down() {
    try {
        engine_->shut_down();
    } catch (...) {
        // At exit there is nobody to tell; a lent symbol left on a spare key is harmless.
    }
}

// No exception leaves the public operations; unwinding also frees the engine's lock before the
// failure is returned.
KeyboardOutcome XTestKeyboard::type_text(const QString& text) {
    try {
        return engine_->type_text(text);
    } catch (const std::exception& error) {
        return unexpected(error.what());
    } catch (...) {
        return unexpected("erro desconhecido");
    }
}

KeyboardOutcome XTestKeyboard::key_down(const QString& key) {
    try {
        return engine_->key_down(key);
    } catch (const std::exception& error) {
        return unexpected(error.what());
    } catch (...) {
        return unexpected("erro desconhecido");
    }
}

KeyboardOutcome XTestKeyboard::key_up(const QString& key) {
    try {
        return engine_->key_up(key);
    } catch (const std::exception& error) {
        return unexpected(error.what());
    } catch (...) {
        return unexpected("erro desconhecido");
    }
}

}  // namespace nuvero::platform
