// Qt headers first: the X11 headers define macros (Bool, Status...) that break Qt's.
#include "platform/linux/x11_keymap.h"

#include <algorithm>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

namespace nuvero::platform {

namespace {

// The group a key uses when `group` is active, following the key's out-of-range rule; -1 without groups.
int effective_group(XkbDescPtr xkb, int keycode, int group) {
    const int groups = XkbKeyNumGroups(xkb, keycode);
    if (groups <= 0) return -1;
    if (group < groups) return group;
    const unsigned char info = XkbKeyGroupInfo(xkb, keycode);
    switch (XkbOutOfRangeGroupAction(info)) {
        case XkbClampIntoRange:
            return groups - 1;
        case XkbRedirectIntoRange: {
            const int redirected = XkbOutOfRangeGroupNumber(info);
            return redirected < groups ? redirected : 0;
        }
        default:
            return group % groups;
    }
}

// The level that Shift alone selects on a key type, or -1 when Shift does not change the level.
int shift_level(const XkbKeyTypeRec& type) {
    for (int index = 0; index < type.map_count; ++index) {
        const XkbKTMapEntryRec& entry = type.map[index];
        if (entry.active && entry.mods.mask == ShiftMask) return entry.level;
    }
    return -1;
}

}  // namespace

X11Keymap::X11Keymap(X11Connection& connection) {
    Display* display = connection.display();
    if (!display) return;
    int min_keycode = 0;
    int max_keycode = 0;
    XDisplayKeycodes(display, &min_keycode, &max_keycode);
    const int count = max_keycode - min_keycode + 1;
    if (count <= 0) return;

    // The core keymap tells which keycodes carry nothing at all.
    int per_keycode = 0;
    KeySym* core = XGetKeyboardMapping(display, KeyCode(min_keycode), count, &per_keycode);
    if (core) {
        for (int index = 0; index < count; ++index) {
            const KeySym* syms = core + qsizetype(index) * per_keycode;
            const bool empty =
                std::all_of(syms, syms + per_keycode, [](KeySym sym) { return sym == NoSymbol; });
            const int keycode = min_keycode + index;
            if (empty) {
                empty_keycodes_.append(keycode);
            } else {
                first_keysyms_.insert(keycode, quint32(syms[0]));
            }
        }
    }

    auto add = [this](quint32 keysym, int keycode, bool shift) {
        if (keysym != NoSymbol) positions_[keysym].append({keycode, shift});
    };

    XkbDescPtr xkb = XkbGetMap(display, XkbAllClientInfoMask, XkbUseCoreKbd);
    XkbStateRec state{};
    if (xkb && XkbGetState(display, XkbUseCoreKbd, &state) == Success) {
        for (int keycode = min_keycode; keycode <= max_keycode; ++keycode) {
            const int group = effective_group(xkb, keycode, state.group);
            if (group < 0) continue;
            const int width = XkbKeyGroupWidth(xkb, keycode, group);
            if (width > 0) add(quint32(XkbKeySymEntry(xkb, keycode, 0, group)), keycode, false);
            const int shifted = shift_level(*XkbKeyKeyType(xkb, keycode, group));
            if (shifted > 0 && shifted < width) {
                add(quint32(XkbKeySymEntry(xkb, keycode, shifted, group)), keycode, true);
            }
        }
    } else if (core) {
        // A server without XKB: the first two core columns are the plain and the shifted symbol.
        for (int index = 0; index < count; ++index) {
            const KeySym* syms = core + qsizetype(index) * per_keycode;
            if (per_keycode > 0) add(quint32(syms[0]), min_keycode + index, false);
            if (per_keycode > 1) add(quint32(syms[1]), min_keycode + index, true);
        }
    }
    if (xkb) XkbFreeKeyboard(xkb, 0, True);
    if (core) XFree(core);

    // Unshifted first, then by keycode (keys were added by keycode already).
    for (QList<KeyPosition>& positions : positions_) {
        std::stable_sort(positions.begin(), positions.end(),
                         [](const KeyPosition& a, const KeyPosition& b) { return !a.shift && b.shift; });
    }
}

std::optional<KeyPosition> X11Keymap::find(quint32 keysym, bool allow_shift,
                                           const std::function<bool(int keycode)>& skip) const {
    const auto found = positions_.constFind(keysym);
    if (found == positions_.constEnd()) return std::nullopt;
    for (const KeyPosition& position : *found) {
        if (position.shift && !allow_shift) continue;
        if (skip && skip(position.keycode)) continue;
        return position;
    }
    return std::nullopt;
}

}  // namespace nuvero::platform
