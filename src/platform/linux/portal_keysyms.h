#pragma once
// Which keysym the desktop portal is sent for a typed character or a key name. A compositor finds the key
// for a keysym in the user's layout, and layouts name their keys with the classic X keysyms (EuroSign,
// Cyrillic_de, Greek_alpha), so every character that has one goes as that keysym; only the others go as
// their Unicode keysym (0x1000000 + code point).

#include <QString>
#include <QtGlobal>

#include <optional>

namespace nuvero::platform {

// CR and LF the Return key, TAB the Tab key; a lone surrogate (no character at all) types U+FFFD.
quint32 portal_keysym_for_character(char32_t code_point);

// The keysym of a key name of the keyboard seam ("ctrl", "f5", "XF86AudioPlay", one character), or
// nothing when the name means no key.
std::optional<quint32> portal_keysym_for_key_name(const QString& key);

}  // namespace nuvero::platform
