#pragma once
// SDL key codes in the shell's key vocabulary.

#include "gui/shell/keys.h"

#include <SDL_keycode.h>

namespace tavirex::shell {

Key key_from_sdl(SDL_Keycode code);

} // namespace tavirex::shell
