#pragma once
// What the shell can do to a native window: the public commands plus raising without taking the keyboard.

#include "gui/shell/window_commands.h"

namespace tavirex::shell {

class NativeWindowControl : public WindowCommands {
  public:
    // Bring the window to the front and leave the keyboard where it is.
    virtual void raise() = 0;
};

} // namespace tavirex::shell
