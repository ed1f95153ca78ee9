#include "platform/backends.h"

#include <QtGlobal>

#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
#include "platform/linux/desktop_opener.h"
#include "platform/linux/x11_title_bar_theme.h"
#else
#error "No platform backends for this system yet"
#endif

namespace nuvero::platform {

PlatformBackends make_platform_backends() {
    PlatformBackends backends;
    backends.opener = std::make_shared<DesktopOpener>();
    backends.title_bar_theme = std::make_shared<X11TitleBarTheme>();
    return backends;
}

}  // namespace nuvero::platform
