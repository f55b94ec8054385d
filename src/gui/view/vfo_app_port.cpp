/*
 * Carries out the VFO window's requests on the application state. A VfoCommand is first translated
 * into a radio command, and only a successful translation is handed on for sending; stamps and
 * frequency changes go straight to the application's own functions. The port keeps a reference to
 * the state, so the state must outlive it.
 */
#include "gui/view/vfo_app_port.h"

#include "gui/app/command_send.h"
#include "gui/app/tuning.h"

namespace tavirex {

std::optional<RadioCommand> radio_command_of(const VfoCommand& command) {
    switch (command.kind) {
    case VfoCommandKind::SelectVfo:
        return make_byte_command(RadioCommandKind::SelectVfo, command.vfo);
    case VfoCommandKind::SwapVfo:
        return make_command(RadioCommandKind::SwapVfo);
    case VfoCommandKind::EqualizeVfo:
        return make_command(RadioCommandKind::EqualizeVfo);
    case VfoCommandKind::SetSplit:
        return make_flag_command(RadioCommandKind::SetSplit, command.on);
    case VfoCommandKind::SetMode:
        // The mode arrives as a bare code and is looked up first; a code that names no mode yields
        // no command, and send() then does nothing.
        if (const auto mode = radio_mode_from_code(command.mode))
            return make_mode_command(command.filter, *mode);
        return std::nullopt;
    case VfoCommandKind::SetDataMode:
        return make_flag_command(RadioCommandKind::SetDataMode, command.on);
    case VfoCommandKind::SetPtt:
        return make_flag_command(RadioCommandKind::SetPtt, command.on);
    }
    return std::nullopt;
}

void AppVfoPort::stamp() {
    stamp_local_change(state_);
}

void AppVfoPort::send(const VfoCommand& command) {
    if (const auto radio = radio_command_of(command)) send_command(state_, *radio);
}

void AppVfoPort::set_frequency(std::int64_t hz) {
    // The qualified name reaches the free function; a plain set_frequency would find this method
    // and not compile.
    tavirex::set_frequency(state_, hz);
}

} // namespace tavirex
