#pragma once
// SDL key codes in the shell's key vocabulary.

#include "gui/shell/chord_batch.h"
#include "gui/shell/keys.h"

#include <SDL_events.h>
#include <SDL_keycode.h>

namespace tavirex::shell {

Key key_from_sdl(SDL_Keycode code);

// A key event as the chord batch judges it.
KeyNote key_note(const SDL_KeyboardEvent& event);

} // namespace tavirex::shell
