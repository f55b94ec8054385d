#pragma once
// The VFO logic bound to the application: stamps, commands and frequency changes go to the state and its
// link.

#include "comm/radio_command.h"
#include "gui/app/app_state.h"
#include "gui/view/vfo_port.h"

#include <optional>

namespace tavirex {

// The radio command of a VFO command; none for a mode code that names no mode.
std::optional<RadioCommand> radio_command_of(const VfoCommand& command);

class AppVfoPort final : public VfoPort {
  public:
    explicit AppVfoPort(AppState& state) : state_(state) {}

    void stamp() override;
    void send(const VfoCommand& command) override;
    void set_frequency(std::int64_t hz) override;

  private:
    AppState& state_;
};

} // namespace tavirex
