#include "civ-sim/emulated_radio.h"

#include "comm/civ_codec.h"
#include "comm/radio_reply_frames.h"
#include "comm/scope_assembly.h"

#include <algorithm>
#include <cmath>

namespace tavirex::civsim {
namespace {

using Bytes = std::span<const std::uint8_t>;

constexpr std::uint8_t kOk = 0xFB;
constexpr std::uint8_t kRefused = 0xFA;
constexpr std::uint8_t kPowerCommand = 0x18;
constexpr std::array<std::uint8_t, 9> kLevelSubs{0x01, 0x02, 0x03, 0x06, 0x0A, 0x0B, 0x0E, 0x12, 0x15};
std::array<std::uint8_t, 0x16> default_levels() {
    std::array<std::uint8_t, 0x16> levels{};
    levels[0x01] = 80;  // AF
    levels[0x02] = 255; // RF gain fully open
    levels[0x0A] = 128; // RF power
    levels[0x0B] = 128; // mic
    levels[0x0E] = 64;  // compressor
    levels[0x12] = 128; // NB level
    levels[0x06] = 128; // NR level
    levels[0x15] = 128; // monitor
    return levels;
}

bool is_level_sub(std::uint8_t sub) {
    return std::find(kLevelSubs.begin(), kLevelSubs.end(), sub) != kLevelSubs.end();
}

std::uint8_t level_of(Bytes two) {
    return bcd_to_level(two.first(2));
}

std::array<std::uint8_t, 1> byte(std::uint8_t value) {
    return {value};
}

// A frame with its run of preamble bytes cut to the usual two.
Bytes without_extra_preamble(Bytes frame) {
    while (frame.size() > 2 && frame[0] == kCivPreamble && frame[1] == kCivPreamble &&
           frame[2] == kCivPreamble)
        frame = frame.subspan(1);
    return frame;
}

std::size_t leading_preamble_bytes(Bytes frame) {
    std::size_t n = 0;
    while (n < frame.size() && frame[n] == kCivPreamble)
        ++n;
    return n;
}

} // namespace

EmulatedRadio::EmulatedRadio(EmulatedRadioConfig config, Instant now)
    : config_(config), address_(config.address.value_or(radio_model_info(config.model).civ_address)),
      range_(tuning_range(config.model)), next_sweep_(now) {
    state_.powered = config.start_powered;
    state_.levels = default_levels();
}

CivFrame EmulatedRadio::reply(std::uint8_t command, std::optional<std::uint8_t> sub, Bytes data) const {
    return build_radio_frame(address_, kControllerAddress, command, sub, data);
}

CivFrame EmulatedRadio::ok() const {
    return reply(kOk, std::nullopt);
}
CivFrame EmulatedRadio::refused() const {
    return reply(kRefused, std::nullopt);
}

std::vector<CivFrame> EmulatedRadio::receive(Bytes frame, Instant now) {
    if (!state_.powered) {
        try_wake(frame, now);
        return {};
    }
    if (state_.booting) return {};
    const Bytes request = without_extra_preamble(frame);
    if (request.size() < kMinCivFrameLength) return {};
    if (request[2] != address_ && request[2] != kBroadcastAddress) return {};
    if (auto frames = answer(request)) return *frames;
    return {refused()};
}

bool EmulatedRadio::try_wake(Bytes frame, Instant now) {
    // Only a long run of FE wakes the radio's UART; then it must read FE FE R E0 18 01 FD.
    if (leading_preamble_bytes(frame) < config_.wake_preamble_minimum + 2) return false;
    const Bytes request = without_extra_preamble(frame);
    if (request.size() != 7 || request[2] != address_ || request[4] != kPowerCommand || request[5] != 0x01)
        return false;
    state_.powered = true;
    state_.booting = true;
    boot_done_ = now + config_.wake_delay;
    return true;
}

std::optional<std::vector<CivFrame>> EmulatedRadio::answer(Bytes request) {
    const std::uint8_t command = request[4];
    const Bytes payload = request.subspan(5, request.size() - 6);
    const std::uint8_t sub = payload.empty() ? 0 : payload[0];
    const Bytes rest = payload.empty() ? payload : payload.subspan(1);
    auto single = [](std::optional<CivFrame> frame) -> std::optional<std::vector<CivFrame>> {
        if (!frame) return std::nullopt;
        return std::vector<CivFrame>{std::move(*frame)};
    };
    auto& s = state_;
    switch (command) {
    case 0x03:
        return single(frequency_reply_frame(address_, s.frequency()));
    case 0x04: {
        const std::array<std::uint8_t, 2> data{s.mode, s.filter};
        return single(reply(0x04, std::nullopt, data));
    }
    case 0x05: {
        if (payload.size() != 5) return std::nullopt;
        const auto hz = bcd_to_frequency(payload.first<5>());
        if (!range_.contains(hz)) return std::nullopt;
        s.vfo_hz[s.vfo] = hz;
        return single(ok());
    }
    case 0x06:
        if (payload.empty() || payload.size() > 2 || payload[0] > 0x08) return std::nullopt;
        s.mode = payload[0];
        if (payload.size() == 2) s.filter = payload[1];
        return single(ok());
    case 0x07:
        if (payload.empty()) return single(reply(0x07, s.vfo));
        if (payload.size() != 1) return std::nullopt;
        return single(handle_vfo(sub));
    case 0x0F:
        if (payload.empty()) return single(reply(0x0F, static_cast<std::uint8_t>(s.split ? 1 : 0)));
        if (payload.size() != 1 || sub > 1) return std::nullopt;
        s.split = sub == 1;
        return single(ok());
    case 0x11:
        if (payload.empty())
            return single(reply(0x11, static_cast<std::uint8_t>(s.attenuator ? 0x20 : 0x00)));
        if (payload.size() != 1 || (sub != 0x00 && sub != 0x20)) return std::nullopt;
        s.attenuator = sub == 0x20;
        return single(ok());
    case 0x14:
        return single(payload.empty() ? std::nullopt : handle_level(sub, rest));
    case 0x15:
        return single(payload.size() == 1 ? handle_meter(sub) : std::nullopt);
    case 0x16:
        return single(payload.empty() ? std::nullopt : handle_function(sub, rest));
    case kPowerCommand:
        return handle_power(payload);
    case 0x1A:
        return single(handle_extended(payload));
    case 0x1C:
        return single(payload.empty() ? std::nullopt : handle_transmit(sub, rest));
    case 0x25:
    case 0x26:
        return single(handle_selected_vfo(command, payload));
    case 0x27:
        return single(payload.empty() ? std::nullopt : handle_scope(sub, rest));
    default:
        return std::nullopt;
    }
}

// Each VFO keeps its own frequency and mode: selecting, swapping and copying move both.
std::optional<CivFrame> EmulatedRadio::handle_vfo(std::uint8_t sub) {
    auto& s = state_;
    const VfoModeSetting selected = s.selected_mode();
    if (sub == 0x00 || sub == 0x01) {
        if (sub != s.vfo) {
            s.vfo = sub;
            set_selected_mode(s.unselected_mode);
            s.unselected_mode = selected;
        }
    } else if (sub == 0xB0) {
        std::swap(s.vfo_hz[0], s.vfo_hz[1]);
        set_selected_mode(s.unselected_mode);
        s.unselected_mode = selected;
    } else if (sub == 0xA0) {
        s.vfo_hz[1 - s.vfo] = s.vfo_hz[s.vfo];
        s.unselected_mode = selected;
    } else {
        return std::nullopt;
    }
    return ok();
}

void EmulatedRadio::set_selected_mode(const VfoModeSetting& setting) {
    state_.mode = setting.mode;
    state_.filter = setting.filter;
    state_.data_mode = setting.data_mode;
}

std::vector<CivFrame> EmulatedRadio::handle_power(Bytes payload) {
    if (payload.size() != 1 || payload[0] > 1) return {refused()};
    std::vector<CivFrame> out{ok()};
    if (payload[0] == 0) power_off();
    return out;
}

void EmulatedRadio::power_off() {
    state_.powered = false;
    state_.booting = false;
    state_.transmit = false;
    state_.scope_output = false;
}

std::optional<CivFrame> EmulatedRadio::handle_level(std::uint8_t sub, Bytes rest) {
    if (!is_level_sub(sub)) return std::nullopt;
    if (rest.empty()) {
        const auto field = level_to_bcd(state_.levels[sub]);
        return reply(0x14, sub, field);
    }
    if (rest.size() != 2) return std::nullopt;
    state_.levels[sub] = level_of(rest);
    return ok();
}

std::optional<CivFrame> EmulatedRadio::handle_meter(std::uint8_t sub) {
    ++meter_phase_;
    std::uint8_t value = 0;
    switch (sub) {
    case 0x01:
        return reply(0x15, sub, byte(0x00)); // squelch open/closed
    case 0x02:
        value = static_cast<std::uint8_t>(state_.transmit ? 0 : 90 + meter_phase_ % 40);
        break;
    case 0x11:
        value = state_.transmit ? state_.levels[0x0A] : 0;
        break;
    case 0x12:
        value = state_.transmit ? 30 : 0;
        break;
    case 0x13:
        value = state_.transmit ? static_cast<std::uint8_t>(meter_phase_ % 60) : 0;
        break;
    case 0x14:
        value = state_.transmit ? static_cast<std::uint8_t>(meter_phase_ % 30) : 0;
        break;
    default:
        return std::nullopt;
    }
    const auto field = level_to_bcd(value);
    return reply(0x15, sub, field);
}

std::optional<CivFrame> EmulatedRadio::handle_function(std::uint8_t sub, Bytes rest) {
    std::uint8_t* byte_value = nullptr;
    bool* flag = nullptr;
    std::uint8_t max = 1;
    switch (sub) {
    case 0x02:
        byte_value = &state_.preamp;
        max = 2;
        break;
    case 0x12:
        byte_value = &state_.agc;
        max = 3;
        break;
    case 0x22:
        flag = &state_.noise_blanker;
        break;
    case 0x40:
        flag = &state_.noise_reduction;
        break;
    default:
        return std::nullopt;
    }
    if (rest.empty()) {
        const std::uint8_t current = byte_value ? *byte_value : static_cast<std::uint8_t>(*flag ? 1 : 0);
        return reply(0x16, sub, byte(current));
    }
    if (rest.size() != 1 || rest[0] > max) return std::nullopt;
    if (byte_value)
        *byte_value = rest[0];
    else
        *flag = rest[0] == 1;
    return ok();
}

std::optional<CivFrame> EmulatedRadio::handle_extended(Bytes payload) {
    if (payload.size() >= 3 && payload[0] == 0x05 && payload[1] == 0x00 &&
        (payload[2] == 0x60 || payload[2] == 0x65)) {
        std::uint8_t& level = payload[2] == 0x60 ? state_.usb_rx_level : state_.usb_tx_level;
        const Bytes value = payload.subspan(3);
        if (value.empty()) {
            const auto field = level_to_bcd(level);
            const std::array<std::uint8_t, 4> data{0x00, payload[2], field[0], field[1]};
            return reply(0x1A, 0x05, data);
        }
        if (value.size() != 2) return std::nullopt;
        level = level_of(value);
        return ok();
    }
    if (!payload.empty() && payload[0] == 0x06) {
        if (payload.size() == 1) {
            const std::array<std::uint8_t, 2> data{static_cast<std::uint8_t>(state_.data_mode ? 1 : 0),
                                                   state_.data_mode ? state_.filter : std::uint8_t{0}};
            return reply(0x1A, 0x06, data);
        }
        if (payload.size() != 3 || payload[1] > 1) return std::nullopt;
        state_.data_mode = payload[1] == 1;
        if (state_.data_mode && payload[2] >= 1 && payload[2] <= 3) state_.filter = payload[2];
        return ok();
    }
    return std::nullopt;
}

std::optional<CivFrame> EmulatedRadio::handle_transmit(std::uint8_t sub, Bytes rest) {
    bool* flag = sub == 0x00 ? &state_.transmit : sub == 0x01 ? &state_.tuner : nullptr;
    if (!flag) return std::nullopt;
    if (rest.empty()) return reply(0x1C, sub, byte(static_cast<std::uint8_t>(*flag ? 1 : 0)));
    if (rest.size() != 1 || rest[0] > 2) return std::nullopt;
    *flag = rest[0] != 0;
    return ok();
}

std::optional<CivFrame> EmulatedRadio::handle_selected_vfo(std::uint8_t command, Bytes payload) {
    if (payload.empty() || payload[0] > 1) return std::nullopt;
    const std::size_t vfo = payload[0] == 0 ? state_.vfo : 1 - state_.vfo;
    const Bytes rest = payload.subspan(1);
    if (command == 0x25) {
        if (rest.empty()) {
            const auto field = frequency_to_bcd(state_.vfo_hz[vfo]);
            return reply(0x25, payload[0], field);
        }
        if (rest.size() != 5 || !range_.contains(bcd_to_frequency(rest.first<5>()))) return std::nullopt;
        state_.vfo_hz[vfo] = bcd_to_frequency(rest.first<5>());
        return ok();
    }
    if (rest.empty()) {
        const VfoModeSetting m = state_.vfo_mode(static_cast<std::uint8_t>(vfo));
        const std::array<std::uint8_t, 3> data{m.mode, static_cast<std::uint8_t>(m.data_mode ? 1 : 0),
                                               m.filter};
        return reply(0x26, payload[0], data);
    }
    if (rest.size() != 3 || rest[0] > 0x08 || rest[1] > 1) return std::nullopt;
    const VfoModeSetting setting{rest[0], rest[2], rest[1] == 1};
    if (vfo == state_.vfo)
        set_selected_mode(setting);
    else
        state_.unselected_mode = setting;
    return ok();
}

CivFrame EmulatedRadio::turn_knob(std::int64_t step_hz) {
    const auto current = static_cast<std::int64_t>(state_.frequency());
    const auto target = std::clamp<std::int64_t>(current + step_hz, static_cast<std::int64_t>(range_.min_hz),
                                                 static_cast<std::int64_t>(range_.max_hz));
    return set_panel_frequency(static_cast<std::uint64_t>(target));
}

CivFrame EmulatedRadio::set_panel_frequency(std::uint64_t hz) {
    state_.vfo_hz[state_.vfo] = std::clamp(hz, range_.min_hz, range_.max_hz);
    const auto field = frequency_to_bcd(state_.frequency());
    return build_radio_frame(address_, kBroadcastAddress, 0x00, std::nullopt, field);
}

CivFrame EmulatedRadio::set_panel_mode(std::uint8_t mode, std::uint8_t filter) {
    state_.mode = mode;
    state_.filter = filter;
    const std::array<std::uint8_t, 2> data{mode, filter};
    return build_radio_frame(address_, kBroadcastAddress, 0x01, std::nullopt, data);
}

} // namespace tavirex::civsim
