#pragma once
// What a status from the link means for the connection, per connection mode and by its kind (never by its
// text). In Local mode a silent radio or a suspended port is shown while the link recovers by itself (the
// state is pushed again once the radio answers); any other status ends the connection and is shown. In the
// network modes a lost server or a server that cannot listen ends it, a server not reached yet is shown while
// the client keeps trying, and any other status only asks for a new synchronisation. A radio answering from
// another CI-V address is only told, in every mode: the link goes on waiting for the radio that was set. The
// radio's port opening or unavailable is the port's state, kept for the main bar while the link retries. A
// key the link released because the window thread fell silent is up: shown, the connection unchanged.

#include "comm/radio_event.h"
#include "comm/radio_model.h"

#include <cstdint>
#include <string_view>

namespace tavirex {

enum class StatusVerdict { KeepAndDisconnect, Resync, ShowAndResync, Tell, PortState, KeyReleased };

// The radio's serial port, as the link last told it: not yet tried, open, or failing to open (and why).
enum class SerialPortState : std::uint8_t { Opening, Open, Unavailable };

inline constexpr std::string_view kReconnectingText = "Réaffectation USB... Reconnexion dans 1.5s";

StatusVerdict judge_status(ConnectionMode mode, LinkStatusKind kind);

} // namespace tavirex
