#include "comm/virtual_transceiver.h"

#include "comm/civ_codec.h"
#include "comm/civ_stream.h"
#include "comm/radio_reply_frames.h"

#include <array>

namespace tavirex {
namespace {

constexpr std::uint8_t kReadFrequency = 0x03;
constexpr std::uint8_t kReadMode = 0x04;
constexpr std::uint8_t kSetFrequency = 0x05;
constexpr std::uint8_t kTransmit = 0x1C;
constexpr std::uint8_t kSelectedVfoFrequency = 0x25;
constexpr std::uint8_t kSelectedVfoMode = 0x26;
constexpr std::uint8_t kSelectedVfo = 0x00;
constexpr std::uint8_t kAcknowledge = 0xFB;

// Offsets within a request: FE FE R E0 <command> <sub-command or data> ...
constexpr std::size_t kCommandOffset = 4;
constexpr std::size_t kDataOffset = 5;

} // namespace

VirtualTransceiver::VirtualTransceiver(std::uint8_t civ_address, TuningRange settable)
    : address_(civ_address), settable_(settable) {}

void VirtualTransceiver::apply_event(const RadioEvent& event) {
    if (event.kind == RadioEventKind::Frequency) {
        mirror_.frequency_hz = event.hz;
    } else if (event.kind == RadioEventKind::OperatingMode) {
        mirror_.mode = static_cast<std::uint8_t>(event.mode);
        mirror_.filter = event.filter;
        mirror_.data_mode = event.data_mode;
    } else if (event.kind == RadioEventKind::TxState) {
        mirror_.transmit = event.on;
    }
}

CivFrame VirtualTransceiver::reply(std::uint8_t command, std::optional<std::uint8_t> sub,
                                   std::span<const std::uint8_t> data) const {
    return build_radio_frame(address_, kControllerAddress, command, sub, data);
}

CivFrame VirtualTransceiver::acknowledge() const {
    return reply(kAcknowledge, std::nullopt);
}

std::optional<RadioCommand> VirtualTransceiver::frequency_set(std::span<const std::uint8_t> field) const {
    const auto hz = bcd_to_frequency(field.first<5>());
    if (!settable_.contains(hz)) return std::nullopt;
    return make_frequency_command(hz);
}

std::optional<CatAnswer> VirtualTransceiver::answer(std::span<const std::uint8_t> f) const {
    if (f.size() < kMinCivFrameLength || f[2] != address_ || f[3] != kControllerAddress) return std::nullopt;
    const std::size_t length = f.size();
    const std::uint8_t command = f[kCommandOffset];
    const auto frequency = frequency_to_bcd(mirror_.frequency_hz);
    switch (command) {
    case kReadFrequency:
        return CatAnswer{std::nullopt, reply(kReadFrequency, std::nullopt, frequency)};
    case kReadMode: {
        std::vector<std::uint8_t> data{mirror_.mode, mirror_.filter};
        if (mirror_.data_mode) data.push_back(0x01);
        return CatAnswer{std::nullopt, reply(kReadMode, std::nullopt, data)};
    }
    case kSetFrequency: {
        std::optional<RadioCommand> set;
        if (length >= 11) set = frequency_set(f.subspan(kDataOffset, 5));
        return CatAnswer{set, acknowledge()};
    }
    case kTransmit:
        if (length >= 8 && f[5] == 0x00)
            return CatAnswer{make_flag_command(RadioCommandKind::SetPtt, f[6] == 0x01), acknowledge()};
        // 1C 00 read: a CAT program asking whether the radio transmits wants the state, not an FB.
        if (length == 7 && f[5] == 0x00) {
            const std::array<std::uint8_t, 1> state{static_cast<std::uint8_t>(mirror_.transmit ? 1 : 0)};
            return CatAnswer{std::nullopt, reply(kTransmit, 0x00, state)};
        }
        break;
    case kSelectedVfoFrequency:
        // 25 00: the selected VFO's frequency, as 03 reads it and 05 sets it.
        if (length == 7 && f[5] == kSelectedVfo)
            return CatAnswer{std::nullopt, reply(kSelectedVfoFrequency, kSelectedVfo, frequency)};
        if (length >= 12 && f[5] == kSelectedVfo)
            return CatAnswer{frequency_set(f.subspan(6, 5)), acknowledge()};
        break;
    case kSelectedVfoMode:
        // 26 00 read: mode, data flag, filter. A 26 00 set is acknowledged like other commands.
        if (length == 7 && f[5] == kSelectedVfo) {
            const std::array<std::uint8_t, 3> data{
                mirror_.mode, static_cast<std::uint8_t>(mirror_.data_mode ? 1 : 0), mirror_.filter};
            return CatAnswer{std::nullopt, reply(kSelectedVfoMode, kSelectedVfo, data)};
        }
        break;
    default:
        break;
    }
    return CatAnswer{std::nullopt, acknowledge()};
}

void VirtualTransceiver::answer_received(std::vector<std::uint8_t>& buffer,
                                         const std::function<void(const CatAnswer&)>& out) const {
    CivFrameCutter cutter(buffer);
    while (const auto frame = cutter.next())
        if (auto answered = answer(*frame)) out(*answered);
    cutter.finish();
}

} // namespace tavirex
