/*
 * Simulates window activation with a list of windows filled by add_window(). Each request is
 * logged first, then either meets the failure set by fail_with() or is matched against that list.
 * One mutex guards all of this state.
 */
#include "platform/fake/fake_window_activator.h"

#include <QMutexLocker>

#include <stdexcept>

namespace nuvero::platform {

WindowActivationOutcome FakeWindowActivator::activate_program_window(const QStringList& executable_names) {
    QMutexLocker lock(&mutex_);
    requests_.append(executable_names);
    // The failure is not used up: once set, it answers each later request before any window is
    // looked at.
    if (failure_) {
        if (throw_) throw std::runtime_error(failure_->error.toStdString());
        return *failure_;
    }
    // Windows form the outer loop, so the order they were added outranks the order of the names:
    // with windows b, a and names {a, b}, window b is activated.
    for (const Window& window : windows_) {
        for (const QString& name : executable_names) {
            if (name.compare(window.executable_name, Qt::CaseInsensitive) == 0) {
                activations_.append(window);
                return WindowActivationOutcome::success();
            }
        }
    }
    return WindowActivationOutcome::not_found();
}

void FakeWindowActivator::add_window(const QString& title, const QString& executable_name) {
    QMutexLocker lock(&mutex_);
    windows_.append({title, executable_name});
}

void FakeWindowActivator::fail_with(const QString& kind, const QString& reason, bool throw_instead) {
    QMutexLocker lock(&mutex_);
    failure_ = WindowActivationOutcome::failure(kind, reason);
    throw_ = throw_instead;
}

QList<QStringList> FakeWindowActivator::requests() const {
    QMutexLocker lock(&mutex_);
    return requests_;
}

QList<FakeWindowActivator::Window> FakeWindowActivator::activations() const {
    QMutexLocker lock(&mutex_);
    return activations_;
}

}  // namespace nuvero::platform
