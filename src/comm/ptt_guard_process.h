#pragma once
// The PTT guard as a process of its own (the "tavirex-ptt-guard" executable beside this one): it gets a
// copy of the radio port's descriptor and one end of a local socket, and sleeps in a read until the program
// tells it something or ends. Nothing is written while the program lives.

#include "comm/key_guard.h"
#include "platform/console.h"
#include "platform/result.h"

#include <string>
#include <string_view>

namespace tavirex {

inline constexpr std::string_view kGuardExecutableName = "tavirex-ptt-guard";
// {} is the reason.
inline constexpr std::string_view kGuardUnavailableFormat =
    "⚠️ Garde PTT indisponible ({}) : un arrêt brutal du programme pendant l'émission laisserait la "
    "radio "
    "en émission.\n";

// The guard executable beside the running program.
std::string guard_executable_path();

// Starts the guard at `executable` on `port_fd`.
Result<std::unique_ptr<KeyGuard>> start_process_key_guard(const std::string& executable, int port_fd);

// The starter the links use: the guard beside the program; a guard that cannot be started is said once on
// `console` and the link runs on without it.
KeyGuardStarter process_key_guard_starter(Console& console);

} // namespace tavirex
