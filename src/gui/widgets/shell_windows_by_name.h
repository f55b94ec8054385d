#pragma once
// The state logic's window commands by name (layout reset, settings import) carried out through the shell.

#include "gui/app/window_commands.h"
#include "gui/shell/shell.h"

#include <string_view>

namespace tavirex {

class ShellWindowsByName final : public WindowCommands {
  public:
    explicit ShellWindowsByName(shell::Shell& shell) : shell_(shell) {}
    void set_outer_position(std::string_view window_name, float x, float y) override {
        shell_.commands_for(window_name).set_outer_position(shell::Vec2{x, y});
    }
    void set_inner_size(std::string_view window_name, float width, float height) override {
        shell_.commands_for(window_name).set_inner_size(shell::Vec2{width, height});
    }

  private:
    shell::Shell& shell_;
};

} // namespace tavirex
