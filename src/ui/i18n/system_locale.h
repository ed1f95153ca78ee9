#pragma once
// The user's locale name as the language resolution sees it ("pt_BR", "en-US"...), behind a replaceable
// reader so tests can play any system.

#include <QString>

#include <functional>
#include <optional>

namespace nuvero::ui {

using SystemLocaleReader = std::function<std::optional<QString>()>;

// The name from the installed reader; by default the first interface language of the system locale
// (LANGUAGE, LC_ALL, LC_MESSAGES, LANG on Linux), or nothing when the system names none.
std::optional<QString> system_locale_name();

// Replaces the reader (an empty function restores the default) and returns the previous one.
SystemLocaleReader set_system_locale_reader(SystemLocaleReader reader);

}  // namespace nuvero::ui
