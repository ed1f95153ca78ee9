/*
 * Maps characters and key names to keysyms, asking xkbcommon for characters and a shared name
 * table for named keys.
 */
#include "platform/linux/portal_keysyms.h"

#include "platform/linux/x11_key_names.h"

#include <QList>

#include <xkbcommon/xkbcommon.h>

namespace nuvero::platform {

namespace {

constexpr char32_t REPLACEMENT_CHARACTER = 0xFFFD;

bool is_character(char32_t code_point) {
    return code_point <= 0x10FFFF && (code_point < 0xD800 || code_point > 0xDFFF);
}

}  // namespace

quint32 portal_keysym_for_character(char32_t code_point) {
    if (code_point == u'\r' || code_point == u'\n') return XKB_KEY_Return;
    if (code_point == u'\t') return XKB_KEY_Tab;
    if (!is_character(code_point)) code_point = REPLACEMENT_CHARACTER;
    const xkb_keysym_t keysym = xkb_utf32_to_keysym(uint32_t(code_point));
    // Fallback for a character xkbcommon has no keysym for; for U+1F600 the sum gives 0x101F600.
    return keysym == XKB_KEY_NoSymbol ? quint32(0x1000000 + code_point) : quint32(keysym);
}

std::optional<quint32> portal_keysym_for_key_name(const QString& key) {
    const QList<uint> code_points = key.toUcs4();
    // Counted in code points, so an emoji of two UTF-16 units is still one character. Control
    // characters and longer names go to the name table.
    if (code_points.size() == 1 && code_points.front() >= 0x20 && code_points.front() != 0x7F) {
        return portal_keysym_for_character(char32_t(code_points.front()));
    }
    return keysym_for_key_name(key);
}

}  // namespace nuvero::platform
