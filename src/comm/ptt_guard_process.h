#pragma once
// The PTT guard as a process of its own (the "ptt-guard-tavirex" executable beside this one): it gets a
// copy of the radio port's descriptor and one end of a local socket, and sleeps in a read until the program
// tells it something or ends. While the program lives it writes only when told the program is about to stop,
// or when an armed guard hears no beat for 2 s.

#include "comm/key_guard.h"
#include "platform/result.h"

#include <string>
#include <string_view>

namespace tavirex {

inline constexpr std::string_view kGuardExecutableName = "ptt-guard-tavirex";

// The guard executable beside the running program.
std::string guard_executable_path();

// Starts the guard at `executable` on `port_fd`.
Result<std::unique_ptr<KeyGuard>> start_process_key_guard(const std::string& executable, int port_fd);

// The starter the links use: the guard beside the program (a link refuses keys while none runs, and says
// why).
KeyGuardStarter process_key_guard_starter();

} // namespace tavirex
