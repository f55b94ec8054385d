/*
 * Translates SDL keyboard codes and events into the shell's own types, without keeping any state.
 * Contiguous runs of codes are mapped by arithmetic and the rest by a switch; a code that neither
 * covers becomes Key::Unknown.
 */
#include "gui/shell/sdl_keys.h"

namespace tavirex::shell {

namespace {

// Relies on the Key enumerators of a run standing in the same unbroken order as SDL's codes:
// SDLK_c lies 2 past SDLK_a and so gives the key 2 past Key::A.
Key offset(Key first, int n) {
    return static_cast<Key>(static_cast<int>(first) + n);
}

} // namespace

Key key_from_sdl(SDL_Keycode code) {
    if (code >= SDLK_a && code <= SDLK_z) return offset(Key::A, code - SDLK_a);
    if (code >= SDLK_0 && code <= SDLK_9) return offset(Key::Num0, code - SDLK_0);
    // SDL places the keypad's 0 after its 9, so this run starts at 1 and the 0 has its own case
    // below.
    if (code >= SDLK_KP_1 && code <= SDLK_KP_9) return offset(Key::Num1, code - SDLK_KP_1);
    if (code >= SDLK_F1 && code <= SDLK_F12) return offset(Key::F1, code - SDLK_F1);
    switch (code) {
    case SDLK_SPACE:
        return Key::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return Key::Enter;
    case SDLK_ESCAPE:
        return Key::Escape;
    case SDLK_TAB:
        return Key::Tab;
    case SDLK_BACKSPACE:
        return Key::Backspace;
    case SDLK_DELETE:
        return Key::Delete;
    case SDLK_INSERT:
        return Key::Insert;
    case SDLK_UP:
        return Key::Up;
    case SDLK_DOWN:
        return Key::Down;
    case SDLK_LEFT:
        return Key::Left;
    case SDLK_RIGHT:
        return Key::Right;
    case SDLK_PAGEUP:
        return Key::PageUp;
    case SDLK_PAGEDOWN:
        return Key::PageDown;
    case SDLK_HOME:
        return Key::Home;
    case SDLK_END:
        return Key::End;
    case SDLK_KP_0:
        return Key::Num0;
    case SDLK_PLUS:
    case SDLK_KP_PLUS:
        return Key::Plus;
    case SDLK_MINUS:
    case SDLK_KP_MINUS:
        return Key::Minus;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
        return Key::Shift;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
        return Key::Control;
    case SDLK_LALT:
    case SDLK_RALT:
        return Key::Alt;
    default:
        return Key::Unknown;
    }
}

KeyNote key_note(const SDL_KeyboardEvent& event) {
    const SDL_Keycode code = event.keysym.sym;
    // The GUI keys count as modifiers here although key_from_sdl() has no key for them.
    const bool modifier = code == SDLK_LCTRL || code == SDLK_RCTRL || code == SDLK_LSHIFT ||
                          code == SDLK_RSHIFT || code == SDLK_LALT || code == SDLK_RALT ||
                          code == SDLK_LGUI || code == SDLK_RGUI;
    // Lock keys (Num, Caps) change no chord.
    const auto mods =
        static_cast<std::uint16_t>(event.keysym.mod & (KMOD_CTRL | KMOD_SHIFT | KMOD_ALT | KMOD_GUI));
    return {event.type == SDL_KEYDOWN, modifier, mods};
}

} // namespace tavirex::shell
