#pragma once
// The bands window's second card: the memories and scheduled stations within 2 kHz of the current frequency,
// each station marked on the air or not by the UTC time; a click tunes, the "ℹ" button searches the web.

#include "gui/app/app_state.h"
#include "gui/shell/fonts/font_registry.h"

#include <cstdint>
#include <functional>
#include <string>

namespace tavirex {

struct ProbableStationsPort {
    std::int64_t unix_seconds = 0;                    // the clock of this frame
    std::function<void(const std::string&)> open_url; // hands a web address to the browser
};

// Draws the card's content `width` wide at the cursor.
void show_probable_stations(AppState& state, const shell::FontRegistry& fonts,
                            const ProbableStationsPort& port, float width);

// Opens the address in the browser on a thread of its own, so the window never waits for the handler.
void open_url_in_background(const std::string& url);

} // namespace tavirex
