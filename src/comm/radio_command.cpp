#include "comm/radio_command.h"

#include <bitset>

namespace tavirex {

RadioCommand make_command(RadioCommandKind kind) {
    return RadioCommand{.kind = kind};
}

RadioCommand make_frequency_command(std::uint64_t hz) {
    return RadioCommand{.kind = RadioCommandKind::SetFrequency, .hz = hz};
}

RadioCommand make_other_vfo_frequency_command(std::uint64_t hz) {
    return RadioCommand{.kind = RadioCommandKind::SetOtherVfoFrequency, .hz = hz};
}

RadioCommand make_mode_command(std::uint8_t filter, RadioMode mode) {
    return RadioCommand{
        .kind = RadioCommandKind::SetMode, .first = filter, .second = static_cast<std::uint8_t>(mode)};
}

RadioCommand make_flag_command(RadioCommandKind kind, bool on) {
    return RadioCommand{.kind = kind, .first = static_cast<std::uint8_t>(on ? 1 : 0)};
}

RadioCommand make_byte_command(RadioCommandKind kind, std::uint8_t value) {
    return RadioCommand{.kind = kind, .first = value};
}

RadioCommand make_scope_span_command(std::uint32_t span_hz) {
    return RadioCommand{.kind = RadioCommandKind::SetScopeSpan, .span_hz = span_hz};
}

bool changes_frequency_or_mode(RadioCommandKind kind) {
    using K = RadioCommandKind;
    return kind == K::SetFrequency || kind == K::SetMode || kind == K::SetDataMode || kind == K::SelectVfo ||
           kind == K::SwapVfo || kind == K::EqualizeVfo || kind == K::SetOtherVfoFrequency;
}

bool changes_either_vfo(RadioCommandKind kind) {
    using K = RadioCommandKind;
    return kind == K::SelectVfo || kind == K::SwapVfo || kind == K::EqualizeVfo ||
           kind == K::SetOtherVfoFrequency;
}

bool is_coalesced_kind(RadioCommandKind kind) {
    using K = RadioCommandKind;
    switch (kind) {
    case K::SetFrequency:
    case K::SetAfGain:
    case K::SetRfGain:
    case K::SetSquelch:
    case K::SetMicGain:
    case K::SetRfPower:
    case K::SetCompLevel:
    case K::SetMonitorLevel:
    case K::SetNoiseBlankerLevel:
    case K::SetNoiseReductionLevel:
    case K::SetUsbRxLevel:
    case K::SetUsbTxLevel:
        return true;
    default:
        return false;
    }
}

namespace {
bool changes_vfo(RadioCommandKind kind) {
    return kind == RadioCommandKind::SelectVfo || kind == RadioCommandKind::SwapVfo ||
           kind == RadioCommandKind::EqualizeVfo;
}
} // namespace

void coalesce_commands(std::deque<RadioCommand>& queue) {
    if (queue.size() < 2) return;
    // Walking from the back, the first command met of each coalesced kind is the newest: keep it only.
    // A frequency queued before a VFO change belongs to the other VFO, so it never merges across one.
    std::bitset<256> seen;
    std::deque<RadioCommand> kept;
    for (auto it = queue.rbegin(); it != queue.rend(); ++it) {
        const auto tag = static_cast<std::uint8_t>(it->kind);
        if (changes_vfo(it->kind)) seen.reset(static_cast<std::uint8_t>(RadioCommandKind::SetFrequency));
        if (is_coalesced_kind(it->kind)) {
            if (seen.test(tag)) continue;
            seen.set(tag);
        }
        kept.push_front(*it);
    }
    queue.swap(kept);
}

void remember_command(RememberedLinkState& state, const RadioCommand& command) {
    switch (command.kind) {
    case RadioCommandKind::SetMode:
        state.filter = command.first;
        break;
    case RadioCommandKind::SetDataMode:
        state.data_mode = command.flag();
        break;
    case RadioCommandKind::SetPtt:
        state.transmit = command.flag();
        break;
    case RadioCommandKind::SetScopeEnabled:
        state.scope_enabled = command.flag();
        break;
    default:
        break;
    }
}

} // namespace tavirex
