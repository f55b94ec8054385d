#pragma once
// Rc28Event: what the RC-28 knob thread tells the GUI thread, by value over an unbounded channel.

#include <cstdint>

namespace tavirex {

enum class Rc28EventKind : std::uint8_t { Connected = 0, Turn = 1, Buttons = 2 };

// Connected: on. Turn: steps (signed). Buttons: tx, f1, f2, each true while the key is held.
struct Rc28Event {
    Rc28EventKind kind = Rc28EventKind::Connected;
    bool on = false;
    std::int16_t steps = 0;
    bool tx = false;
    bool f1 = false;
    bool f2 = false;
    bool operator==(const Rc28Event&) const = default;
};

inline Rc28Event rc28_connected_event(bool on) {
    return {.kind = Rc28EventKind::Connected, .on = on};
}
inline Rc28Event rc28_turn_event(std::int16_t steps) {
    return {.kind = Rc28EventKind::Turn, .steps = steps};
}
inline Rc28Event rc28_buttons_event(bool tx, bool f1, bool f2) {
    return {.kind = Rc28EventKind::Buttons, .tx = tx, .f1 = f1, .f2 = f2};
}

} // namespace tavirex
