/*
 * Encoding and sending are separate steps here. A command kind found in the parameter table is
 * encoded from its table row; the others go through a switch that takes model differences from
 * RadioModelInfo. An empty CommandFrames means there is nothing to send. The write step sends the
 * frames in order, with the pause the encoder chose, and then records the command in the
 * remembered state that later encodings read.
 */
#include "comm/command_encoder.h"

#include "comm/civ_codec.h"
#include "comm/civ_parameters.h"

#include <array>
#include <optional>

namespace tavirex {
namespace {

using K = RadioCommandKind;

constexpr std::uint8_t kCmdSetFrequency = 0x05;
constexpr std::uint8_t kCmdSetMode = 0x06;
constexpr std::uint8_t kCmdVfo = 0x07;
constexpr std::uint8_t kCmdSplit = 0x0F;
constexpr std::uint8_t kCmdExtended = 0x1A;
constexpr std::uint8_t kCmdTransmit = 0x1C;
constexpr std::uint8_t kCmdVfoFrequency = 0x25;
constexpr std::uint8_t kCmdScope = 0x27;

CommandFrames one(CivFrame frame) {
    CommandFrames out;
    out.frames.push_back(std::move(frame));
    return out;
}

CommandFrames two(CivFrame first, std::chrono::milliseconds pause, CivFrame second) {
    CommandFrames out;
    out.frames.push_back(std::move(first));
    out.frames.push_back(std::move(second));
    out.pause_between = pause;
    return out;
}

std::uint8_t flag_byte(const RadioCommand& command) {
    return command.flag() ? 0x01 : 0x00;
}

constexpr std::uint8_t kMainScope = 0x00;

// The zero-filled 0x14 frame goes first, and the 0x15 frame follows 25 ms later. The span goes out
// as half its width, in five BCD bytes after the scope byte.
CommandFrames scope_span(std::uint8_t r, std::uint32_t span_hz) {
    const auto half = frequency_to_bcd(span_to_half_span(span_hz));
    const std::array<std::uint8_t, 6> data{kMainScope, half[0], half[1], half[2], half[3], half[4]};
    const std::array<std::uint8_t, 2> zero{0x00, 0x00};
    return two(build_civ_frame(r, kCmdScope, 0x14, zero), std::chrono::milliseconds(25),
               build_civ_frame(r, kCmdScope, 0x15, data));
}

// Both frames carry the same flag, 0x10 before 0x11 and 20 ms apart, so switching off takes the
// same two steps as switching on.
CommandFrames scope_enabled(std::uint8_t r, std::uint8_t flag) {
    const std::array<std::uint8_t, 1> data{flag};
    return two(build_civ_frame(r, kCmdScope, 0x10, data), std::chrono::milliseconds(20),
               build_civ_frame(r, kCmdScope, 0x11, data));
}

// 1A 06 <DATA1 to DATA3, or 00> <the remembered filter, or 00>.
CommandFrames data_mode(std::uint8_t r, std::uint8_t number, std::uint8_t remembered_filter) {
    // Number 2 with remembered filter 1 gives the data 02 01; number 0 gives 00 00 whatever the
    // filter.
    const std::array<std::uint8_t, 2> data{number,
                                           static_cast<std::uint8_t>(number != 0 ? remembered_filter : 0x00)};
    return one(build_civ_frame(r, kCmdExtended, 0x06, data));
}

// A level or a switch: its address and the value's field, from the parameter table. The attenuator's
// and the bytes' values go as given (the attenuator's shifted into place), a switch as its flag.
CommandFrames parameter_frame(std::uint8_t r, const CivParameter& parameter, const RadioCommand& command,
                              RadioModel model, const RememberedLinkState& state) {
    // A switch ignores command.first, and its 0 or 1 skips the range check below, which is for
    // Byte values alone.
    const std::uint8_t value = parameter.value == CivValue::Switch ? flag_byte(command) : command.first;
    // A value the model does not take (the IC-9700's external preamp, the IC-7100's second stage on 2 m and
    // 70 cm) is never written.
    if (parameter.value == CivValue::Byte &&
        (value < parameter.min || value > parameter_max(parameter, model, state.frequency_hz)))
        return {};
    return one(build_civ_frame(r, parameter.civ_command, parameter.sub, parameter_data(parameter, value)));
}

// Serves the three VFO kinds that encode_command passes on, so the default branch is EqualizeVfo.
// A model without a swap code gets no frame for SwapVfo.
CommandFrames vfo_command(std::uint8_t r, const RadioCommand& command, const VfoCommands& vfo) {
    switch (command.kind) {
    case K::SelectVfo:
        return one(build_civ_frame(r, kCmdVfo, command.first == 0 ? vfo.select_first : vfo.select_second));
    case K::SwapVfo:
        if (!vfo.swap) return {};
        return one(build_civ_frame(r, kCmdVfo, *vfo.swap));
    default:
        return one(build_civ_frame(r, kCmdVfo, vfo.equal));
    }
}

} // namespace

CommandFrames encode_command(const RadioCommand& command, std::uint8_t r, const RememberedLinkState& state,
                             RadioModel model) {
    // The table is asked first whether any row exists for this kind, then whether this model has
    // one. A known kind the model lacks ends here with no frame and never reaches the switch.
    if (parameter_row_for_command(command.kind)) {
        const CivParameter* parameter = parameter_for_command(model, command.kind);
        if (!parameter) return {};
        return parameter_frame(r, *parameter, command, model, state);
    }
    const RadioModelInfo& info = radio_model_info(model);
    switch (command.kind) {
    case K::SetFrequency: {
        const auto field = frequency_to_bcd(command.hz);
        return one(build_civ_frame(r, kCmdSetFrequency, std::nullopt, field));
    }
    case K::SetOtherVfoFrequency: {
        const auto field = frequency_to_bcd(command.hz);
        // The row byte is worked out from the remembered active VFO, so state.active_vfo must be
        // current when this command is encoded.
        return one(
            build_civ_frame(r, kCmdVfoFrequency, vfo_row_byte(info.vfo, state.active_vfo, false), field));
    }
    case K::SetMode: {
        // The command's second value goes out ahead of its first; swapping them would change what
        // the frame says.
        const std::array<std::uint8_t, 2> data{command.second, command.first};
        return one(build_civ_frame(r, kCmdSetMode, std::nullopt, data));
    }
    case K::SetDataMode:
        // DATA2 and DATA3 only where the model has them.
        if (data_mode_number(command) > info.data_modes) return {};
        return data_mode(r, data_mode_number(command), state.filter);
    case K::SetPtt: {
        const std::array<std::uint8_t, 1> data{flag_byte(command)};
        return one(build_civ_frame(r, kCmdTransmit, 0x00, data));
    }
    case K::SelectVfo:
    case K::SwapVfo:
    case K::EqualizeVfo:
        return vfo_command(r, command, info.vfo);
    case K::SelectReceiver:
        if (!info.vfo.receivers) return {};
        // Any nonzero value picks the second entry, which keeps the index within the pair.
        return one(build_civ_frame(r, kCmdVfo, (*info.vfo.receivers)[command.first != 0 ? 1 : 0]));
    case K::SetSplit:
        // The flag takes the sub-command's place and no data follows, unlike SetPtt above, where
        // it is the data byte after sub-command 0x00.
        return one(build_civ_frame(r, kCmdSplit, flag_byte(command)));
    case K::SetScopeEnabled:
        if (!info.scope) return {};
        return scope_enabled(r, flag_byte(command));
    case K::SetScopeSpan:
        if (!info.scope) return {};
        return scope_span(r, command.span_hz);
    case K::SetPower: {
        // Only power-off is encoded, and it is the one command here that asks for a flush.
        if (command.flag()) return {};
        auto out = one(power_off_frame(r));
        out.flush_after = true;
        return out;
    }
    default:
        return {};
    }
}

// A command without frames writes nothing and returns a default Status, but it is still passed to
// remember_command.
Status write_command(const RadioCommand& command, std::uint8_t radio_address, RememberedLinkState& state,
                     ByteSink& sink, Sleeper& sleeper, RadioModel model) {
    const auto encoded = encode_command(command, radio_address, state, model);
    Status last;
    for (std::size_t i = 0; i < encoded.frames.size(); ++i) {
        // The pause falls between frames only: a single frame is sent without sleeping, and two
        // frames sleep once.
        if (i > 0) sleeper.sleep_for(encoded.pause_between);
        last = sink.write_all(encoded.frames[i]);
    }
    if (encoded.flush_after) (void)sink.flush();
    // Runs whatever the writes returned. It has to follow encode_command, which must see the
    // filter, frequency and active VFO as they stood before this command.
    remember_command(state, command);
    return last;
}

} // namespace tavirex
