#pragma once
// WindowActivator for tests: a scripted set of running programs' windows. A request activates the first
// window (in the order added) whose executable name is asked for, and is recorded. Thread-safe.

#include "platform/window_activator.h"

#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <optional>

namespace nuvero::platform {

class FakeWindowActivator final : public WindowActivator {
public:
    struct Window {
        QString title;
        QString executable_name;
        friend bool operator==(const Window&, const Window&) = default;
    };

    WindowActivationOutcome activate_program_window(const QStringList& executable_names) override;

    void add_window(const QString& title, const QString& executable_name);
    // Every later request fails with this kind and text (the desktop cannot be searched), or throws it.
    void fail_with(const QString& kind, const QString& reason, bool throw_instead = false);

    // The executable names of each request, in order.
    QList<QStringList> requests() const;
    // The windows brought forward, in order.
    QList<Window> activations() const;

private:
    mutable QMutex mutex_;
    QList<Window> windows_;
    QList<QStringList> requests_;
    QList<Window> activations_;
    std::optional<WindowActivationOutcome> failure_;
    bool throw_ = false;
};

}  // namespace nuvero::platform
