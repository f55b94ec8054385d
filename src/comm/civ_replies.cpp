#include "comm/civ_replies.h"

#include "comm/civ_codec.h"
#include "comm/civ_frame.h"
#include "comm/civ_parameters.h"
#include "comm/scope_assembly.h"

namespace tavirex {
namespace {

using Frame = std::span<const std::uint8_t>;
using E = RadioEventKind;

// The reading of the BCD bytes from `offset` up to the one before FD.
std::uint8_t level_from(Frame f, std::size_t offset) {
    return bcd_to_level(f.subspan(offset, f.size() - 1 - offset));
}

constexpr std::uint8_t kMainScope = 0x00;
constexpr std::uint8_t kAccepted = 0xFB;
constexpr std::uint8_t kRefused = 0xFA;

// 27 15 <scope> <half span>: the main scope's span; 27 00: a sweep's data frame.
std::optional<RadioEvent> scope_reply(Frame f, const CivReplyContext& context,
                                      std::vector<std::uint8_t>& scope_line) {
    const auto& geometry = radio_model_info(context.model).scope;
    if (f.size() < 9 || !geometry) return std::nullopt;
    if (f[5] == 0x15) {
        if (f.size() < 13 || f[6] != kMainScope) return std::nullopt;
        return scope_span_from_field(f.subspan(7).first<5>());
    }
    if (f[5] == 0x00) return assemble_scope_frame(f, scope_line, *geometry);
    return std::nullopt;
}

// Whether a 25/26 byte addresses the selected VFO row (00 selected, 01 the other; or the receiver itself).
std::optional<bool> addresses_selected(std::uint8_t byte, const CivReplyContext& context,
                                       const RememberedLinkState& remembered) {
    if (byte > 0x01) return std::nullopt;
    const VfoCommands& vfo = radio_model_info(context.model).vfo;
    return byte == vfo_row_byte(vfo, remembered.active_vfo, true);
}

std::optional<RadioEvent> frequency_reply(Frame f, const CivReplyContext& context) {
    if (f.size() < 11) return std::nullopt;
    const auto hz = bcd_to_frequency(f.subspan(5).first<5>());
    if (!context.accepted_frequencies.contains(hz)) return std::nullopt;
    return frequency_event(hz);
}

std::optional<RadioEvent> mode_reply(Frame f, const CivReplyContext& context,
                                     const RememberedLinkState& remembered) {
    if (f.size() < 8) return std::nullopt;
    const auto mode = model_mode(context.model, f[5]);
    if (!mode) return std::nullopt;
    // The short form has no data-mode byte: the link's own last choice stands in for it.
    if (f.size() == 8) return operating_mode_event(f[6], *mode, remembered.data_mode);
    return operating_mode_event(f[7], *mode, f[6] == 0x01);
}

// 25 00 / 25 01: the selected or the unselected VFO's frequency (Main or Sub on the IC-7610).
std::optional<RadioEvent> vfo_frequency_reply(Frame f, const CivReplyContext& context,
                                              const RememberedLinkState& remembered) {
    if (f.size() < 12) return std::nullopt;
    const auto selected = addresses_selected(f[5], context, remembered);
    if (!selected) return std::nullopt;
    const auto hz = bcd_to_frequency(f.subspan(6).first<5>());
    if (!context.accepted_frequencies.contains(hz)) return std::nullopt;
    return *selected ? frequency_event(hz) : other_vfo_frequency_event(hz);
}

// 26 00 / 26 01: mode, data flag and filter of the selected or the unselected VFO.
std::optional<RadioEvent> vfo_mode_reply(Frame f, const CivReplyContext& context,
                                         const RememberedLinkState& remembered) {
    if (f.size() < 10) return std::nullopt;
    const auto selected = addresses_selected(f[5], context, remembered);
    if (!selected) return std::nullopt;
    const auto mode = model_mode(context.model, f[6]);
    if (!mode) return std::nullopt;
    // 01 to 03: DATA1 to DATA3 (the IC-7610 has all three), each of them a data mode.
    const bool data = f[7] != 0x00;
    RadioEvent event =
        *selected ? operating_mode_event(f[8], *mode, data) : other_vfo_mode_event(f[8], *mode, data);
    event.value = f[7];
    return event;
}

// 07 00 / 07 01: the selected VFO, on the models that report it.
std::optional<RadioEvent> vfo_reply(Frame f, const CivReplyContext& context) {
    if (f.size() < 7 || !radio_model_info(context.model).vfo.reads_selection) return std::nullopt;
    if (f[5] == 0x00) return active_vfo_event(0);
    if (f[5] == 0x01) return active_vfo_event(1);
    return std::nullopt;
}

// A level or a switch of the parameter table (14 xx, 16 xx, 1A 05 00 xx, 11, 1C 01): its value runs from
// the byte after its address up to the one before FD.
std::optional<RadioEvent> parameter_reply(Frame f, const CivReplyContext& context) {
    const auto addressed = addressed_parameter(context.model, f[4], f.subspan(5, f.size() - 6));
    if (!addressed) return std::nullopt;
    const CivParameter& p = *addressed->parameter;
    const auto value = parameter_reading(p, addressed->value);
    if (!value) return std::nullopt;
    return parameter_event(p.value, p.event, *value);
}

// 1C 00 v: the value byte must not be the FD itself.
std::optional<RadioEvent> transmit_reply(Frame f, RememberedLinkState& remembered) {
    if (f.size() < 8) return std::nullopt;
    if (f[5] == 0x00) {
        remembered.transmit = f[6] == 0x01;
        return on_off_event(E::TxState, remembered.transmit);
    }
    return std::nullopt;
}

} // namespace

CivReplyContext reply_context_for(RadioModel model, std::uint8_t civ_address) {
    return CivReplyContext{
        .civ_address = civ_address, .accepted_frequencies = tuning_range(model), .model = model};
}

bool is_reply_from_radio(std::span<const std::uint8_t> frame, std::uint8_t civ_address) {
    return frame.size() >= kMinCivFrameLength &&
           (frame[2] == kControllerAddress || frame[2] == kBroadcastAddress) && frame[3] == civ_address;
}

std::optional<std::uint8_t> other_radio_address(std::span<const std::uint8_t> frame,
                                                std::uint8_t civ_address) {
    if (frame.size() < kMinCivFrameLength) return std::nullopt;
    if (frame[2] != kControllerAddress && frame[2] != kBroadcastAddress) return std::nullopt;
    const std::uint8_t sender = frame[3];
    if (sender == civ_address || sender == kControllerAddress || sender == kBroadcastAddress)
        return std::nullopt;
    return sender;
}

namespace {

std::optional<RadioEvent> radio_event_of(std::span<const std::uint8_t> f, const CivReplyContext& context,
                                         RememberedLinkState& remembered,
                                         std::vector<std::uint8_t>& scope_line) {
    if (f.size() < kMinCivFrameLength) return std::nullopt;
    switch (f[4]) {
    case 0x27:
        return scope_reply(f, context, scope_line);
    case 0x00:
    case 0x03:
        return frequency_reply(f, context);
    case 0x01:
    case 0x04:
        return mode_reply(f, context, remembered);
    case 0x07:
        return vfo_reply(f, context);
    case 0x0F:
        return f.size() >= 7 ? std::optional(on_off_event(E::Split, f[5] == 0x01)) : std::nullopt;
    case 0x15:
        return f.size() >= 8 ? std::optional(meter_event(static_cast<MeterKind>(f[5]), level_from(f, 6)))
                             : std::nullopt;
    case 0x1C:
        if (f.size() >= 7 && f[5] == 0x00) return transmit_reply(f, remembered);
        return parameter_reply(f, context);
    case kAccepted:
    case kRefused:
        return on_off_event(E::CommandAnswered, f[4] == kAccepted);
    case 0x25:
        return vfo_frequency_reply(f, context, remembered);
    case 0x26:
        return vfo_mode_reply(f, context, remembered);
    default:
        return parameter_reply(f, context);
    }
}

} // namespace

std::optional<RadioEvent> reply_event(std::span<const std::uint8_t> f, const CivReplyContext& context,
                                      RememberedLinkState& remembered,
                                      std::vector<std::uint8_t>& scope_line) {
    auto event = radio_event_of(f, context, remembered, scope_line);
    if (event && event->kind == E::Frequency) remembered.frequency_hz = event->hz;
    return event;
}

} // namespace tavirex
