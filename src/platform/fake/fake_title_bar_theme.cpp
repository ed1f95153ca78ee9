/*
 * Logs each title bar request under a mutex and answers questions about the log, without touching
 * the window itself.
 */
#include "platform/fake/fake_title_bar_theme.h"

#include <QMutexLocker>

namespace nuvero::platform {

void FakeTitleBarTheme::apply(QWindow& window, bool dark) {
    QMutexLocker lock(&mutex_);
    calls_.append({&window, dark});
}

QList<FakeTitleBarTheme::Call> FakeTitleBarTheme::calls() const {
    QMutexLocker lock(&mutex_);
    return calls_;
}

std::optional<bool> FakeTitleBarTheme::last_dark(const QWindow* window) const {
    QMutexLocker lock(&mutex_);
    // Searches from the newest call back: after true and then false for one window, the answer is
    // false.
    for (auto call = calls_.crbegin(); call != calls_.crend(); ++call) {
        if (call->window == window) return call->dark;
    }
    return std::nullopt;
}

void FakeTitleBarTheme::clear() {
    QMutexLocker lock(&mutex_);
    calls_.clear();
}

}  // namespace nuvero::platform
