#pragma once
// How much the Studio keeps waiting to be sent to one client of the phone link or the icon server. A
// client that sends requests (or WebSocket pings) and never reads the answers would otherwise make the
// Studio buffer without end; one that is this far behind is cut off.

#include <QtGlobal>

namespace nuvero::link {

inline constexpr qint64 MAX_PENDING_SEND_BYTES = 1024 * 1024;

}  // namespace nuvero::link
