#include "platform/linux/wayland_session.h"

#include <QtGlobal>

namespace nuvero::platform {

bool is_wayland_session(const QString& wayland_display, const QString& session_type) {
    return !wayland_display.trimmed().isEmpty() ||
           session_type.trimmed().compare(QLatin1String("wayland"), Qt::CaseInsensitive) == 0;
}

bool is_wayland_session() {
    return is_wayland_session(qEnvironmentVariable("WAYLAND_DISPLAY"),
                              qEnvironmentVariable("XDG_SESSION_TYPE"));
}

}  // namespace nuvero::platform
