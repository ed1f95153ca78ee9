// Qt headers first: the X11 headers define macros (Bool, Status...) that break Qt's.
#include "platform/linux/x11_key_names.h"

#include <QHash>

#include <X11/XF86keysym.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace nuvero::platform {

using namespace Qt::StringLiterals;

namespace {

constexpr quint32 UNICODE_KEYSYM_BASE = 0x1000000;
constexpr char32_t REPLACEMENT_CHARACTER = 0xFFFD;

// Never destroyed: presses still running at exit may look names up after static objects are gone.
const QHash<QString, quint32>& named_keys() {
    static const auto* const keys = new QHash<QString, quint32>{
        {u"ctrl"_s, XK_Control_L},
        {u"shift"_s, XK_Shift_L},
        {u"alt"_s, XK_Alt_L},
        {u"win"_s, XK_Super_L},
        {u"enter"_s, XK_Return},
        {u"esc"_s, XK_Escape},
        {u"tab"_s, XK_Tab},
        {u"backspace"_s, XK_BackSpace},
        {u"capslock"_s, XK_Caps_Lock},
        {u"insert"_s, XK_Insert},
        {u"delete"_s, XK_Delete},
        {u"space"_s, XK_space},
        {u"home"_s, XK_Home},
        {u"end"_s, XK_End},
        {u"pageup"_s, XK_Prior},
        {u"pagedown"_s, XK_Next},
        {u"up"_s, XK_Up},
        {u"down"_s, XK_Down},
        {u"left"_s, XK_Left},
        {u"right"_s, XK_Right},
        {u"printscreen"_s, XK_Print},
        {u"scrolllock"_s, XK_Scroll_Lock},
        {u"pause"_s, XK_Pause},
        {u"numlock"_s, XK_Num_Lock},
    };
    return *keys;
}

std::optional<quint32> function_key(const QString& key) {
    if (key.size() < 2 || key.size() > 3 || key.front() != u'f') return std::nullopt;
    bool is_number = false;
    const int number = key.mid(1).toInt(&is_number);
    if (!is_number || !key.at(1).isDigit() || number < 1 || number > 12) return std::nullopt;
    return quint32(XK_F1 + (number - 1));
}

// The one code point a text holds, or nothing when it holds none or more than one.
std::optional<char32_t> single_code_point(const QString& text) {
    const QList<uint> code_points = text.toUcs4();
    if (code_points.size() != 1) return std::nullopt;
    return char32_t(code_points.front());
}

}  // namespace

std::optional<quint32> keysym_for_key_name(const QString& key) {
    if (key.isEmpty()) return std::nullopt;
    if (const auto found = named_keys().constFind(key); found != named_keys().constEnd()) return *found;
    if (const std::optional<quint32> keysym = function_key(key)) return keysym;
    if (const std::optional<char32_t> code_point = single_code_point(key)) {
        // A control character is no key of its own here; "enter" and "tab" name those keys.
        if (*code_point < 0x20 || *code_point == 0x7F) return std::nullopt;
        return keysym_for_character(*code_point);
    }
    // Names of keys without a character ("XF86AudioPlay"). Only plain ASCII names can be keysym names.
    const QByteArray name = key.toLatin1();
    if (QString::fromLatin1(name) != key) return std::nullopt;
    const KeySym keysym = XStringToKeysym(name.constData());
    if (keysym == NoSymbol) return std::nullopt;
    return quint32(keysym);
}

quint32 keysym_for_character(char32_t code_point) {
    if (code_point == u'\r' || code_point == u'\n') return XK_Return;
    if (code_point == u'\t') return XK_Tab;
    if ((code_point >= 0xD800 && code_point <= 0xDFFF) || code_point > 0x10FFFF) {
        code_point = REPLACEMENT_CHARACTER;
    }
    if ((code_point >= 0x20 && code_point <= 0x7E) || (code_point >= 0xA0 && code_point <= 0xFF)) {
        return quint32(code_point);
    }
    return UNICODE_KEYSYM_BASE + quint32(code_point);
}

}  // namespace nuvero::platform
