#pragma once
// What a status text from the link means for the connection, per connection mode: in Local mode every text
// ends the connection and is shown; in the network modes only a lost server does, any other text only
// asks for a new synchronisation.

#include "comm/radio_model.h"

#include <string_view>

namespace tavirex {

enum class StatusVerdict { KeepAndDisconnect, Resync };

inline constexpr std::string_view kServerLostMarker = "Liaison serveur perdue";
inline constexpr std::string_view kReconnectingText = "Réaffectation USB... Reconnexion dans 1.5s";

StatusVerdict judge_status_text(ConnectionMode mode, std::string_view text);

} // namespace tavirex
