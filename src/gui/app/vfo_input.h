#pragma once
// Decisions of the VFO tuning input, free of any window: the knob drag, the wheel, the arrow keys and the
// Space bar as push-to-talk. The window feeds them one frame of input and applies the outcome.

#include <array>
#include <cstddef>
#include <cstdint>

namespace tavirex {

inline constexpr float kKnobDragPointsPerStep = 5.0f;
inline constexpr float kKnobRadiansPerPoint = 0.05f;
inline constexpr float kKnobRadiansPerWheelStep = 0.15f;

struct KnobTurn {
    float angle = 0;
    float remainder = 0;
    std::int64_t steps = 0; // whole tuning steps to apply now, signed
};

// One frame of knob drag: moving right or up turns forward, every 5 points make one step and what is left
// over carries into the next frames. A non-finite movement is ignored, so the knob never sticks on NaN.
KnobTurn knob_drag(float angle, float remainder, float dx, float dy);

inline constexpr int kMaxWheelStepsPerFrame = 20;

// One frame of vertical scroll, in notches, as signed tuning steps (forward away from the operator): a slow
// frame may gather several notches and each one counts. Amounts are rounded to whole notches, a movement of
// less than one still makes one step, and a frame makes at most 20, so a burst cannot run the frequency away.
int wheel_steps(float scroll_y);

// Which arrow keys brought at least one press in this frame (auto-repeats included).
struct ArrowKeys {
    bool left = false;
    bool right = false;
    bool up = false;
    bool down = false;
};

struct ArrowOutcome {
    std::uint64_t step = 0; // the step after Left and Right
    bool tune_up = false;   // then tune up by `step`
    bool tune_down = false; // then tune down by `step`, after any tune up
    bool repaint = false;
};

// Left picks the next larger named step, Right the next smaller (Right wins in one frame); a custom step is
// kept. Up and Down tune by the step that results.
ArrowOutcome arrow_keys(std::uint64_t step, ArrowKeys keys);

// What one key did in a frame. A fresh press and an auto-repeat are told apart.
struct KeyActivity {
    bool pressed = false;  // at least one fresh press
    bool repeated = false; // at least one auto-repeat press
    bool released = false;
    bool pressed_after_release = false; // a fresh press came after the frame's last release (down again)
};

struct SpacePttInput {
    bool synced = false;
    bool connected = false;
    bool text_field_focused = false; // a widget of the window holds the keyboard
    bool pointer_in_window = false;
    bool window_focused = false; // the window has the system's keyboard focus
    bool tx_lock = false;        // latching when set, momentary when clear
    bool ptt = false;
    bool ptt_seen = false; // the transmitter as the last drawn frame showed it
    KeyActivity space{};
};

struct PttChange {
    bool on = false;
    bool send = false; // queue SetPtt (the link is up)
};

struct SpacePttOutcome {
    std::array<PttChange, 2> changes{};
    std::size_t count = 0;
};

// Space as the transmit key. A press counts only while the link is synchronised, no text field holds the
// keyboard and the pointer is in the window or the window has the focus; only fresh presses count, so a held
// key's auto-repeat never toggles the transmitter. In momentary mode a release unkeys whatever the pointer or
// the focus did meanwhile, so the transmitter is never left keyed; a press that follows the frame's release
// keys again, since the key is held once the frame is over. Presses are judged against the transmitter as
// the operator saw it too: one made while it was shown keyed, or while it is keyed unseen, never keys anew.
SpacePttOutcome space_ptt(const SpacePttInput& input);

} // namespace tavirex
