#pragma once
// Recording TitleBarTheme for tests: keeps every request in order.

#include "platform/title_bar_theme.h"

#include <QList>
#include <QMutex>

#include <optional>

namespace nuvero::platform {

class FakeTitleBarTheme final : public TitleBarTheme {
public:
    struct Call {
        const QWindow* window;  // for identity only; the window may be gone when the test reads it
        bool dark;
        friend bool operator==(const Call&, const Call&) = default;
    };

    void apply(QWindow& window, bool dark) override;

    QList<Call> calls() const;
    // The tone last applied to `window`, or nothing when it was never coloured.
    std::optional<bool> last_dark(const QWindow* window) const;
    void clear();

private:
    mutable QMutex mutex_;
    QList<Call> calls_;
};

}  // namespace nuvero::platform
