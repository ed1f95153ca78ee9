#pragma once
// The platform backends of this build, chosen in one place. main() builds them once at start-up and
// hands them to the units that act on the desktop; tests build fakes instead (platform/fake/).

#include "platform/opener.h"
#include "platform/title_bar_theme.h"

#include <memory>

namespace nuvero::platform {

struct PlatformBackends {
    std::shared_ptr<Opener> opener;
    std::shared_ptr<TitleBarTheme> title_bar_theme;
};

// The real backends for the system this build targets.
PlatformBackends make_platform_backends();

}  // namespace nuvero::platform
