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

// The shell is being taken down (its loop has ended: the key released, the settings saved): a display lost
// from now on no longer calls the handler, which belongs to what is going away, and the program ends at once
// with status 0, as the close it was in would have.
void stand_down_on_display_loss();

// A thread of its own sleeps on the display connection `fd` for the server's hang-up (reading nothing), and
// announces the program's ending at once: the links release the transmitter without waiting for the window
// thread to meet the loss at its next request, which may be a frame away.
void watch_for_display_hangup(int fd);

} // namespace tavirex::shell
