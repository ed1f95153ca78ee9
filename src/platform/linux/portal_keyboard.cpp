/*
 * Types text and presses keys by sending key events over D-Bus to a session that another thread
 * opens and watches. A press asks for the ready session, starting one and waiting on a condition
 * variable if there is none, then sends its events from the calling thread and awaits the replies.
 * The session object lives on the portal thread and reports back through callbacks that change the
 * shared state under one mutex. A failed send gives the session up, so the next press begins
 * again, while stopping is final.
 */
#include "platform/linux/portal_keyboard.h"

#include "platform/linux/portal_errors.h"
#include "platform/linux/portal_keysyms.h"
#include "platform/linux/remote_desktop_session.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QHash>
#include <QList>
#include <QThread>

#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace nuvero::platform {

using namespace Qt::StringLiterals;

namespace {

// Key events sent before their replies are awaited, so a refusal is noticed before much more is sent.
constexpr qsizetype EVENTS_PER_ROUND = 256;

struct KeyEvent {
    quint32 keysym = 0;
    bool pressed = false;
};

// Without an application object no thread counts as the GUI thread.
bool on_gui_thread() {
    const QCoreApplication* application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread();
}

KeyboardOutcome outcome_of(const std::optional<QString>& error) {
    return error ? KeyboardOutcome::failure(*error) : KeyboardOutcome::success();
}

// Why a press got no session; after the shut-down there is no keyboard at all.
KeyboardOutcome refusal(const QString& reason) {
    // The reason arrives as text only, so the shut-down is recognised by comparing with the
    // sentence session_for_press() returns for it; both must keep coming from the same function.
    if (reason == keyboard_shut_down_message()) return KeyboardOutcome::unavailable(reason);
    return KeyboardOutcome::failure(reason);
}

KeyboardOutcome unexpected(const char* what) {
    return KeyboardOutcome::failure(
        u"Erro inesperado no teclado do portal: %1"_s.arg(QString::fromUtf8(what)));
}

// The typing and key operations run through here, so that something thrown on the way, such as a
// failed allocation, reaches the caller as a failure outcome.
template <typename Operation>
KeyboardOutcome guarded(const Operation& operation) noexcept {
    try {
        return operation();
    } catch (const std::exception& error) {
        return unexpected(error.what());
    } catch (...) {
        return unexpected("erro desconhecido");
    }
}

}  // namespace

// Holds all the state behind the keyboard. It must be created by make_shared, because the
// callbacks are built from weak_from_this(). The hooks, bus provider and timeouts never change and
// are read without the lock; the members declared after the mutex are shared between callers and
// the portal thread.
class PortalKeyboard::Engine : public std::enable_shared_from_this<Engine> {
public:
    Engine(KeyboardPermissionHooks hooks, BusProvider bus, Timeouts timeouts)
        : hooks_(std::move(hooks)),
          bus_(bus ? std::move(bus) : BusProvider([] { return QDBusConnection::sessionBus(); })),
          timeouts_(timeouts) {}

    ~Engine() { stop(); }

    KeyboardOutcome type_text(const QString& text) {
        QList<KeyEvent> events;
        // Going through code points joins surrogate pairs, so an emoji is one press and one
        // release. "ab" becomes a down, a up, b down, b up.
        for (const uint code_point : text.toUcs4()) {
            const quint32 keysym = portal_keysym_for_character(char32_t(code_point));
            events.append({keysym, true});
            events.append({keysym, false});
        }
        // Empty text succeeds before a session is asked for, so it cannot cause a permission
        // question.
        if (events.isEmpty()) return KeyboardOutcome::success();
        QString session;
        if (const std::optional<QString> refused = session_for_press(session)) {
            return refusal(*refused);
        }
        return outcome_of(send(session, events));
    }

    KeyboardOutcome key_down(const QString& key) {
        const std::optional<quint32> keysym = portal_keysym_for_key_name(key);
        // Checked before a session is requested, so an unknown name starts nothing.
        if (!keysym) return KeyboardOutcome::failure(u"Tecla desconhecida: "_s + key);
        QString session;
        if (const std::optional<QString> refused = session_for_press(session)) {
            return refusal(*refused);
        }
        if (const std::optional<QString> error = send(session, {{*keysym, true}})) {
            return KeyboardOutcome::failure(*error);
        }
        std::lock_guard lock(mutex_);
        // The lock was free during the send, so the session may have ended or been replaced
        // meanwhile; a count recorded then would belong to the wrong session.
        if (session == session_) ++held_[*keysym];
        return KeyboardOutcome::success();
    }

    KeyboardOutcome key_up(const QString& key) {
        const std::optional<quint32> keysym = portal_keysym_for_key_name(key);
        if (!keysym) return KeyboardOutcome::failure(u"Tecla desconhecida: "_s + key);
        QString session;
        {
            // Only a key held in the current session has anything to release; the desktop released the
            // keys of a session that ended.
            std::lock_guard lock(mutex_);
            const auto held = held_.find(*keysym);
            if (phase_ != Phase::Ready || held == held_.end()) return KeyboardOutcome::success();
            // Counted down before sending: a key pressed twice has count 2, the first release
            // leaves 1 and the second removes the entry. If the send fails the session is dropped
            // with its counts, so nothing has to be restored.
            if (--*held == 0) held_.erase(held);
            session = session_;
        }
        return outcome_of(send(session, {{*keysym, false}}));
    }

    // Ends the session and the portal thread; later operations report the keyboard unavailable. Never on
    // the portal thread.
    void stop() noexcept {
        // The thread and session object are taken out under the lock but torn down after it is
        // released: the callbacks on the portal thread take the same mutex, and waiting for that
        // thread while holding it could deadlock. A second call finds no thread and returns, so
        // shut_down() followed by the destructor works.
        std::unique_ptr<QThread> thread;
        RemoteDesktopSession* session = nullptr;
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
            thread = std::move(thread_);
            session = std::exchange(session_object_, nullptr);
            phase_ = Phase::Idle;
        }
        // Wakes presses waiting for a start; they see stopping_ and give up at once instead of
        // using up their timeout.
        changed_.notify_all();
        if (!thread) return;
        // Without the application object the bus is gone already: nothing to close.
        if (QCoreApplication::instance() && thread->isRunning()) {
            QMetaObject::invokeMethod(
                session, [session] { session->shut_down(); }, Qt::BlockingQueuedConnection);
        }
        thread->quit();
        thread->wait();
        // Deleted only after the thread has finished, when no event can still be running in the
        // object.
        delete session;
    }

private:
    enum class Phase { Idle, Starting, Ready };

    // The session to send to, or why there is none. Starts one when none is ready and none is starting.
    std::optional<QString> session_for_press(QString& session) {
        std::unique_lock lock(mutex_);
        if (stopping_) return keyboard_shut_down_message();
        if (!ended_session_.isEmpty()) {
            // The desktop ended the session since the last press: said once, then the next press starts anew.
            ended_session_.clear();
            return keyboard_session_ended_message();
        }
        if (phase_ == Phase::Ready) {
            session = session_;
            return std::nullopt;
        }
        // Only a press that finds the phase Idle begins a start. One that finds Starting joins the
        // start under way, so the user is not asked twice.
        const bool starter = phase_ == Phase::Idle;
        if (starter) {
            if (!QCoreApplication::instance()) return no_session_bus_message(u"o aplicativo nao iniciou"_s);
            begin_start();
        }
        // Read after begin_start(), so the starter waits for its own number and a joining press
        // for the one in progress. With the default timeouts a starter off the GUI thread waits up
        // to 5000 * 3 + 60000 = 75000 ms, and everyone else 5000 ms.
        const quint64 awaited = starts_begun_;
        // Only the press that caused the question waits for its answer, and never on the GUI thread.
        const std::chrono::milliseconds wait =
            starter && !on_gui_thread() ? timeouts_.call * 3 + timeouts_.permission : timeouts_.call;
        // The mutex is released while waiting, which lets started() get in. The test looks at the
        // count and not at the phase, so a start that succeeded and whose session closed before
        // this press woke still ends the wait.
        const bool finished =
            changed_.wait_for(lock, wait, [&] { return stopping_ || starts_finished_ >= awaited; });
        if (stopping_) return keyboard_shut_down_message();
        // The start itself goes on after this answer; a later press finds its session ready or
        // joins the wait again.
        if (!finished) return permission_pending_message();
        if (phase_ == Phase::Ready) {
            session = session_;
            return std::nullopt;
        }
        // The stored error belongs to the last finished start, so it is used only if that is the
        // one awaited here.
        if (starts_finished_ == awaited && !start_error_.isEmpty()) return start_error_;
        // Reached when the awaited start gave a session that was gone before this press woke, or
        // when a later start has finished since.
        return keyboard_session_ended_message();
    }

    // Lock held.
    void begin_start() {
        // The thread and session object are made once and serve later starts too; a failed start
        // leaves them in place.
        if (!thread_) {
            thread_ = std::make_unique<QThread>();
            thread_->setObjectName(u"nuvero-keyboard-portal"_s);
            // The engine owns the object that stores these callbacks, so a shared pointer here
            // would make the engine keep itself alive until stop() deletes that object.
            const std::weak_ptr<Engine> weak = weak_from_this();
            RemoteDesktopSession::Settings settings{bus_, hooks_, timeouts_.call, timeouts_.permission};
            session_object_ = new RemoteDesktopSession(
                std::move(settings),
                [weak](quint64 start, const QString& session, const QString& error) {
                    if (const std::shared_ptr<Engine> engine = weak.lock())
                        engine->started(start, session, error);
                },
                [weak](const QString& session) {
                    if (const std::shared_ptr<Engine> engine = weak.lock()) engine->closed(session);
                });
            session_object_->moveToThread(thread_.get());
            thread_->start();
        }
        phase_ = Phase::Starting;
        const quint64 start = ++starts_begun_;
        RemoteDesktopSession* session = session_object_;
        // Queued, because the caller holds the mutex that started() will need; the call returns
        // without waiting for the portal.
        QMetaObject::invokeMethod(
            session, [session, start] { session->start(start); }, Qt::QueuedConnection);
    }

    // On the portal thread.
    void started(quint64 start, const QString& session, const QString& error) {
        {
            std::lock_guard lock(mutex_);
            starts_finished_ = start;
            start_error_ = error;
            session_ = session;
            // The counts describe keys of an earlier session and mean nothing in the new one.
            held_.clear();
            phase_ = error.isEmpty() ? Phase::Ready : Phase::Idle;
        }
        changed_.notify_all();
    }

    // On the portal thread.
    void closed(const QString& session) {
        std::lock_guard lock(mutex_);
        // A closing notice for a session already dropped or replaced must not disturb the current
        // one.
        if (phase_ != Phase::Ready || session != session_) return;
        phase_ = Phase::Idle;
        session_.clear();
        held_.clear();
        ended_session_ = session;
    }

    // A session that failed to take keys is given up; the next press starts another.
    void drop(const QString& session) {
        std::lock_guard lock(mutex_);
        // The failed send already tells its caller about the loss; leaving the notice would make
        // the next press fail for the same reason.
        if (ended_session_ == session) ended_session_.clear();
        if (phase_ != Phase::Ready || session != session_) return;
        phase_ = Phase::Idle;
        session_.clear();
        held_.clear();
        RemoteDesktopSession* object = session_object_;
        if (!object) return;
        // Posted while the lock is held: stop() takes the object away under the same lock, so this
        // call is queued before the one that shuts the object down and never reaches a deleted
        // object.
        QMetaObject::invokeMethod(
            object, [object, session] { object->close_session(session); }, Qt::QueuedConnection);
    }

    // Sends in rounds and runs without the lock, so other presses are not held up by the replies.
    // 300 characters are 600 events, sent in rounds of 256, 256 and 88. On failure, keys from
    // earlier rounds have already been typed.
    std::optional<QString> send(const QString& session, const QList<KeyEvent>& events) {
        QDBusConnection bus = bus_();
        const QVariant session_path = QVariant::fromValue(QDBusObjectPath(session));
        const QVariant no_options = QVariant::fromValue(QVariantMap());
        for (qsizetype first = 0; first < events.size(); first += EVENTS_PER_ROUND) {
            // Calls on one connection reach the portal in the order they were made.
            std::vector<QDBusPendingCall> calls;
            for (qsizetype index = first; index < events.size() && index < first + EVENTS_PER_ROUND;
                 ++index) {
                QDBusMessage message = QDBusMessage::createMethodCall(
                    QString::fromLatin1(PORTAL_SERVICE), QString::fromLatin1(PORTAL_PATH),
                    QString::fromLatin1(REMOTE_DESKTOP_INTERFACE), u"NotifyKeyboardKeysym"_s);
                // The argument types decide the D-Bus signature: the portal expects the keysym as
                // a signed and the state as an unsigned 32-bit integer, with 1 for pressed and 0
                // for released.
                message.setArguments({session_path, no_options, int(events.at(index).keysym),
                                      uint(events.at(index).pressed ? 1 : 0)});
                calls.push_back(bus.asyncCall(message, int(timeouts_.call.count())));
            }
            std::optional<QString> error;
            // Every reply of the round is awaited even after an error, so no call is left pending;
            // the first error is the one reported.
            for (QDBusPendingCall& call : calls) {
                call.waitForFinished();
                if (call.isError() && !error) {
                    error = keys_refused_message(call.error().name(), call.error().message());
                }
            }
            if (error) {
                drop(session);
                return error;
            }
        }
        return std::nullopt;
    }

    const KeyboardPermissionHooks hooks_;
    const BusProvider bus_;
    const Timeouts timeouts_;

    std::mutex mutex_;
    std::condition_variable changed_;
    bool stopping_ = false;
    Phase phase_ = Phase::Idle;
    // Starts are numbered from 1. A new one begins only from Idle, so at most one number is begun
    // and not yet finished.
    quint64 starts_begun_ = 0;
    quint64 starts_finished_ = 0;
    QString start_error_;       // why the last start failed
    QString session_;           // the ready session
    QString ended_session_;     // a session the desktop ended, not yet reported to a press
    QHash<quint32, int> held_;  // keysyms pressed in the ready session and not released yet
    std::unique_ptr<QThread> thread_;
    RemoteDesktopSession* session_object_ = nullptr;  // lives on thread_
};

PortalKeyboard::PortalKeyboard(KeyboardPermissionHooks hooks, BusProvider bus, Timeouts timeouts)
    : engine_(std::make_shared<Engine>(std::move(hooks), std::move(bus), timeouts)) {}

PortalKeyboard::~PortalKeyboard() {
    // Stopped here and not left to the engine's destructor: a callback may hold the last reference
    // for a moment, and the destructor would then run on the portal thread, which cannot wait for
    // itself.
    engine_->stop();
}

KeyboardOutcome PortalKeyboard::type_text(const QString& text) {
    return guarded([&] { return engine_->type_text(text); });
}

KeyboardOutcome PortalKeyboard::key_down(const QString& key) {
    return guarded([&] { return engine_->key_down(key); });
}

KeyboardOutcome PortalKeyboard::key_up(const QString& key) {
    return guarded([&] { return engine_->key_up(key); });
}

void PortalKeyboard::shut_down() {
    engine_->stop();
}

}  // namespace nuvero::platform
