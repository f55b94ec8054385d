#pragma once
// The keyboard vocabulary of window input: which key, and whether an event is a press, an auto-repeat or a
// release.

#include <cstdint>
#include <string_view>

namespace tavirex::shell {

enum class Key : std::uint8_t {
    Unknown,
    Space,
    Enter,
    Escape,
    Tab,
    Backspace,
    Delete,
    Insert,
    Up,
    Down,
    Left,
    Right,
    PageUp,
    PageDown,
    Home,
    End,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Num0,
    Num1,
    Num2,
    Num3,
    Num4,
    Num5,
    Num6,
    Num7,
    Num8,
    Num9,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Plus,
    Minus,
    Shift,
    Control,
    Alt,
    Count,
};

inline constexpr std::size_t kKeyCount = static_cast<std::size_t>(Key::Count);

enum class KeyAction : std::uint8_t {
    Press,   // the key went down
    Repeat,  // the key is held and the system auto-repeats it
    Release, // the key went up
};

struct KeyEvent {
    Key key = Key::Unknown;
    KeyAction action = KeyAction::Press;
    friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

// A short English name ("Space", "Down", "A"), for logs and test messages.
std::string_view key_name(Key key);

} // namespace tavirex::shell
