/*
 * Maps a key to its display name by using the enum value as an index into a constant table.
 */
#include "gui/shell/keys.h"

#include <array>

namespace tavirex::shell {

std::string_view key_name(Key key) {
    // The entries must follow the order of Key: Enter is 2 and finds the third name. A list one
    // name short would still compile and leave the last key with an empty name.
    static constexpr std::array<std::string_view, kKeyCount> kNames{
        "Unknown", "Space", "Enter",  "Escape",   "Tab",  "Backspace", "Delete", "Insert",  "Up", "Down",
        "Left",    "Right", "PageUp", "PageDown", "Home", "End",       "A",      "B",       "C",  "D",
        "E",       "F",     "G",      "H",        "I",    "J",         "K",      "L",       "M",  "N",
        "O",       "P",     "Q",      "R",        "S",    "T",         "U",      "V",       "W",  "X",
        "Y",       "Z",     "0",      "1",        "2",    "3",         "4",      "5",       "6",  "7",
        "8",       "9",     "F1",     "F2",       "F3",   "F4",        "F5",     "F6",      "F7", "F8",
        "F9",      "F10",   "F11",    "F12",      "Plus", "Minus",     "Shift",  "Control", "Alt"};
    const auto i = static_cast<std::size_t>(key);
    // Key::Count equals the table's size, so it falls back to "Unknown".
    return i < kNames.size() ? kNames[i] : "Unknown";
}

} // namespace tavirex::shell
