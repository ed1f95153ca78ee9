#pragma once
// Which X keysym a keyboard seam key name or a typed character stands for. No display is needed.

#include <QString>
#include <QtGlobal>

#include <optional>

namespace nuvero::platform {

// The keysym of a key name ("ctrl", "pageup", "f5", a single character, or a keysym name such as
// "XF86AudioPlay"), or nothing when the name means no key.
std::optional<quint32> keysym_for_key_name(const QString& key);

// The keysym that types one code point: Latin-1 characters their classic keysym, any other character its
// Unicode keysym (0x1000000 + code point); CR and LF the Return key and TAB the Tab key. A lone surrogate
// (no character at all) types the replacement character U+FFFD.
quint32 keysym_for_character(char32_t code_point);

}  // namespace nuvero::platform
