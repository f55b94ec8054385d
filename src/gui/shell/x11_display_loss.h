#pragma once
// The X server going away (the display closed, XWayland ended) is an error the program handles: Xlib's own
// handler would print "X connection … broken" and exit at once, the radio left keyed. Here `handler` runs
// first (it releases the transmitter and saves), then the program ends with status 1; the handler never
// returns into Xlib.

#include <functional>
#include <string_view>

namespace tavirex::shell {

inline constexpr std::string_view kDisplayLostLine =
    "⚠️ Affichage X perdu : émission relâchée, réglages enregistrés, fin du programme.\n";

void on_display_loss(std::function<void()> handler);

} // namespace tavirex::shell
