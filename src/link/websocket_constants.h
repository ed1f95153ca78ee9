#pragma once
// Where the phone link listens and the limits it applies to what phones send.

#include <QString>
#include <QtGlobal>

#include <chrono>

namespace nuvero::link {

// All IPv4 interfaces: the phone reaches the Studio over the local network.
inline const QString HOST = QStringLiteral("0.0.0.0");
inline constexpr quint16 PORT = 8765;

// What a sync carries: the first 20 panels, the first 24 slots of each.
inline constexpr int MAX_SYNC_TABS = 20;
inline constexpr int MAX_SYNC_BUTTONS_PER_TAB = 24;

// Phones send a few hundred bytes at most; anything larger is refused by the WebSocket layer (close 1009)
// before it is buffered.
inline constexpr quint64 MAX_INCOMING_MESSAGE_BYTES = 64 * 1024;

// Connections that have not paired or authenticated yet (the WebSocket handshake included). A newcomer
// beyond this count makes room by dropping the oldest of them, so a flood of idle sockets can neither
// exhaust the server nor lock out a phone that comes to pair; authorised phones are never counted.
inline constexpr int MAX_UNAUTHORISED_CONNECTIONS = 32;
// Of those, what one remote address may hold; a newcomer from an address at its share drops that
// address's own oldest. One host cannot take every slot, while any number of phones behind one address
// (a NAT, or loopback) connect, as each leaves the count once it has authenticated.
inline constexpr int MAX_UNAUTHORISED_CONNECTIONS_PER_ADDRESS = 16;
// An unauthorised connection gets this long to pair or authenticate.
inline constexpr std::chrono::milliseconds AUTHENTICATION_TIMEOUT{30000};
// The WebSocket opening handshake must finish within this time.
inline constexpr std::chrono::milliseconds HANDSHAKE_TIMEOUT{10000};
// Keep-alive: every connection is pinged at this interval; one that has not answered the previous ping
// by the next one is dropped. Keeps an idle phone's connection (and the Wi-Fi router's mapping) alive
// and clears phones that vanished without closing.
inline constexpr std::chrono::milliseconds KEEPALIVE_INTERVAL{20000};
// A connection the Studio closes must be gone within this time; a peer that does not read the close
// frame is then aborted rather than held half-closed.
inline constexpr std::chrono::milliseconds CLOSE_TIMEOUT{5000};

}  // namespace nuvero::link
