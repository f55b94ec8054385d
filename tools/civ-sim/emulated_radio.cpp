/*
 * Answers CI-V frames as the model described by `sheet_` would, with the settings held in
 * `state_`. `receive()` drops what a radio that is off, booting or addressed otherwise ignores,
 * and `answer()` hands the payload to the code for its command. That code yields a frame, or an
 * empty optional which `receive()` turns into the FA refusal. Where a setting can be read, an
 * empty value reads it, and a valid value writes it and brings FB. The mode fields in `state_`
 * belong to the selected VFO and the other's wait in `unselected_mode`, so a change of selection
 * must exchange the two.
 */
#include "civ-sim/emulated_radio.h"

#include "civ-sim/sim_bcd.h"

#include <algorithm>
#include <cmath>

namespace tavirex::civsim {
namespace {

using Bytes = std::span<const std::uint8_t>;

constexpr std::uint8_t kOk = 0xFB;
constexpr std::uint8_t kRefused = 0xFA;
constexpr std::uint8_t kPowerCommand = 0x18;
// From here up the preamp limit is the sheet's `max_preamp_vuhf`.
constexpr std::uint64_t kVuhfFrom = 100'000'000;
// The level subcommands accepted. They index `levels` directly, so none may reach 0x16, the size
// of that array.
constexpr std::array<std::uint8_t, 9> kLevelSubs{0x01, 0x02, 0x03, 0x06, 0x0A, 0x0B, 0x0E, 0x12, 0x15};
// The index is the subcommand itself; slots not set here, 0x03 among them, start at 0.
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

template <typename List, typename Value> bool holds(const List& list, Value value) {
    return std::find(std::begin(list), std::end(list), value) != std::end(list);
}

std::array<std::uint8_t, 1> byte(std::uint8_t value) {
    return {value};
}

std::uint8_t flag_byte(bool on) {
    return on ? 1 : 0;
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

// The length is checked first because `first<5>()` needs at least five bytes.
std::optional<std::uint64_t> frequency_in(Bytes field) {
    if (field.size() != 5) return std::nullopt;
    return frequency_of(field.first<5>());
}

} // namespace

EmulatedRadio::EmulatedRadio(EmulatedRadioConfig config, Instant now)
    : config_(config), sheet_(sim_model_sheet(config.model)),
      address_(config.address.value_or(sheet_.address)), next_sweep_(now) {
    state_.powered = config.start_powered;
    state_.levels = default_levels();
    state_.vfo_hz = sheet_.start_hz;
    // Only choices and filters get an entry in `menu_values`; the two USB levels have fields of
    // their own in `state_`.
    for (const MenuItem& item : sheet_.menu_items)
        if (item.kind == MenuItemKind::Choice || item.kind == MenuItemKind::RxFilter)
            state_.menu_values[item.item] = item.initial;
}

CivFrame EmulatedRadio::reply(std::uint8_t command, std::optional<std::uint8_t> sub, Bytes data) const {
    return radio_frame(kControllerAddress, command, sub, data);
}

// Layout: FE FE, destination, source, command, the optional subcommand, data, FD. Without
// subcommand and data, as in `ok()`, that makes six bytes.
CivFrame EmulatedRadio::radio_frame(std::uint8_t destination, std::uint8_t command,
                                    std::optional<std::uint8_t> sub, Bytes data) const {
    CivFrame frame{kCivPreamble, kCivPreamble, destination, address_, command};
    if (sub) frame.push_back(*sub);
    frame.insert(frame.end(), data.begin(), data.end());
    frame.push_back(kCivEndOfMessage);
    return frame;
}

CivFrame EmulatedRadio::ok() const {
    return reply(kOk, std::nullopt);
}
CivFrame EmulatedRadio::refused() const {
    return reply(kRefused, std::nullopt);
}

bool EmulatedRadio::has_mode(std::uint8_t mode) const {
    return holds(sheet_.modes, mode);
}

bool EmulatedRadio::tunes_to(std::uint64_t hz) const {
    return std::any_of(sheet_.bands.begin(), sheet_.bands.end(),
                       [&](const SimBand& b) { return b.contains(hz); });
}

// Clamps `hz` into each band and keeps the closest result; on a tie the earlier band wins. With
// bands 10-20 and 30-40, 24 clamps to 20 and 30, at distances 4 and 6, so the result is 20. A
// frequency inside a band comes back unchanged. The sheet must have at least one band.
std::uint64_t EmulatedRadio::nearest_tunable(std::uint64_t hz) const {
    std::uint64_t best = sheet_.bands.front().min_hz;
    // Subtracts the smaller from the larger, since an unsigned difference below zero would wrap to
    // a huge distance.
    auto distance = [&](std::uint64_t to) { return to > hz ? to - hz : hz - to; };
    for (const SimBand& band : sheet_.bands) {
        const std::uint64_t inside = std::clamp(hz, band.min_hz, band.max_hz);
        if (distance(inside) < distance(best)) best = inside;
    }
    return best;
}

std::vector<CivFrame> EmulatedRadio::receive(Bytes frame, Instant now) {
    if (!state_.powered) {
        // Even a wake-up that works gets no answer.
        try_wake(frame, now);
        return {};
    }
    if (state_.booting) return {};
    const Bytes request = without_extra_preamble(frame);
    // The fixed positions read below and in `answer()` rely on this minimum length.
    if (request.size() < kMinCivFrameLength) return {};
    // A frame for another address gets silence, not a refusal: on a shared bus that frame is
    // somebody else's.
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
    // Powered and booting together mean that `receive()` ignores all frames, a repeated wake-up
    // included.
    state_.booting = true;
    boot_done_ = now + config_.wake_delay;
    return true;
}

std::optional<std::vector<CivFrame>> EmulatedRadio::answer(Bytes request) {
    const std::uint8_t command = request[4];
    // Cuts five bytes from the front and FD from the end: a frame of 8 bytes has a payload of 2. A
    // frame under six bytes would make the length wrap.
    const Bytes payload = request.subspan(5, request.size() - 6);
    // An empty payload also gives 0, so a case must test for emptiness before trusting `sub`, or a
    // bare command would pass for subcommand 00.
    const std::uint8_t sub = payload.empty() ? 0 : payload[0];
    const Bytes rest = payload.empty() ? payload : payload.subspan(1);
    // Wraps a handler's one frame in a list and passes an empty optional through, so that a
    // refusal stays a refusal.
    auto single = [](std::optional<CivFrame> frame) -> std::optional<std::vector<CivFrame>> {
        if (!frame) return std::nullopt;
        return std::vector<CivFrame>{std::move(*frame)};
    };
    switch (command) {
    case 0x03:
        if (!payload.empty()) return std::nullopt;
        return single(reply(0x03, std::nullopt, frequency_field(state_.frequency())));
    case 0x04: {
        if (!payload.empty()) return std::nullopt;
        const std::array<std::uint8_t, 2> data{state_.mode, state_.filter};
        return single(reply(0x04, std::nullopt, data));
    }
    case 0x05:
        return single(handle_frequency(payload));
    case 0x06:
        return single(handle_mode(payload));
    case 0x07:
        // On a Main/Sub radio 07 deals with receivers, and its payload has other meanings than on
        // a radio with two VFOs.
        if (sheet_.vfo == VfoScheme::MainSub) return single(handle_receiver(payload));
        if (payload.empty()) return single(reply(0x07, state_.vfo));
        if (payload.size() != 1) return std::nullopt;
        return single(handle_vfo(sub));
    case 0x0F:
        if (payload.empty()) return single(reply(0x0F, flag_byte(state_.split)));
        if (payload.size() != 1 || sub > 1) return std::nullopt;
        state_.split = sub == 1;
        return single(ok());
    case 0x11:
        if (payload.empty()) return single(reply(0x11, state_.attenuator));
        if (payload.size() != 1 || !holds(sheet_.attenuator_steps, sub)) return std::nullopt;
        state_.attenuator = sub;
        return single(ok());
    case 0x14:
        return single(payload.empty() ? std::nullopt : handle_level(sub, rest));
    case 0x15:
        return single(payload.size() == 1 ? handle_meter(sub) : std::nullopt);
    case 0x16:
        return single(payload.empty() ? std::nullopt : handle_function(sub, rest));
    case kPowerCommand:
        // Builds its own refusal, so an empty optional never comes from here.
        return handle_power(payload);
    case 0x1A:
        return single(handle_extended(payload));
    case 0x1C:
        return single(payload.empty() ? std::nullopt : handle_transmit(sub, rest));
    case 0x25:
    case 0x26:
        return single(handle_selected_vfo(command, payload));
    case 0x27:
        if (!sheet_.scope || payload.empty()) return std::nullopt;
        return single(handle_scope(sub, rest));
    default:
        return std::nullopt;
    }
}

std::optional<CivFrame> EmulatedRadio::handle_frequency(Bytes payload) {
    const auto hz = frequency_in(payload);
    // A frequency outside the model's bands is refused, where the panel's knob would move to the
    // nearest one inside.
    if (!hz || !tunes_to(*hz)) return std::nullopt;
    state_.vfo_hz[state_.vfo] = *hz;
    return ok();
}

std::optional<CivFrame> EmulatedRadio::handle_mode(Bytes payload) {
    // Both bytes are checked before either is stored, so a refused frame leaves mode and filter as
    // they were. The filter byte may be left out, and the filter then stays.
    if (payload.empty() || payload.size() > 2 || !has_mode(payload[0])) return std::nullopt;
    if (payload.size() == 2 && (payload[1] < 1 || payload[1] > 3)) return std::nullopt;
    state_.mode = payload[0];
    if (payload.size() == 2) state_.filter = payload[1];
    return ok();
}

// Each VFO keeps its own frequency and mode: selecting, swapping and copying move both.
std::optional<CivFrame> EmulatedRadio::handle_vfo(std::uint8_t sub) {
    auto& s = state_;
    // Saved first, because `set_selected_mode()` overwrites these fields before they can be put
    // away as the other side's.
    const VfoModeSetting selected = s.selected_mode();
    if (sub == 0x00 || sub == 0x01) {
        // Selecting the VFO already in use must change nothing; exchanging the modes then would
        // give it the other one's mode.
        if (sub != s.vfo) {
            s.vfo = sub;
            set_selected_mode(s.unselected_mode);
            s.unselected_mode = selected;
        }
    } else if (sub == 0xB0 && sheet_.swap_exchanges_bands) {
        // Here B0 trades the selected VFO's frequency and mode with those kept for the other band.
        // The other VFO's row and the band number stay.
        std::swap(s.vfo_hz[s.vfo], s.other_band_hz);
        set_selected_mode(s.other_band_mode);
        s.other_band_mode = selected;
    } else if ((sub == 0xD0 || sub == 0xD1) && sheet_.swap_exchanges_bands) {
        // The Main or the Sub band: the selected row takes that band's frequency and mode.
        const std::uint8_t band = sub & 0x01;
        // The low bit tells the band: D0 gives 0, D1 gives 1. The exchange is that of B0, but
        // `band` records which one is in place, so asking for the same band twice does not swap it
        // back.
        if (band != s.band) {
            std::swap(s.vfo_hz[s.vfo], s.other_band_hz);
            set_selected_mode(s.other_band_mode);
            s.other_band_mode = selected;
            s.band = band;
        }
    } else if (sub == 0xB0) {
        // On a model that does not exchange bands, B0 trades the two VFOs.
        exchange_vfos();
    } else if (sub == 0xA0) {
        equalize_vfos();
    } else {
        return std::nullopt;
    }
    return ok();
}

// The two receivers of a Main/Sub radio: D0/D1 select, B0 exchanges, B1 copies Main to Sub, D2 reads.
std::optional<CivFrame> EmulatedRadio::handle_receiver(Bytes payload) {
    if (payload.size() != 1) return std::nullopt;
    auto& s = state_;
    switch (payload[0]) {
    case 0xD0:
    case 0xD1: {
        // D0 gives 0 for Main, D1 gives 1 for Sub. `vfo` serves as the receiver number here, so
        // the two-VFO fields and helpers work for both schemes.
        const std::uint8_t receiver = payload[0] & 0x01;
        if (receiver != s.vfo) {
            const VfoModeSetting selected = s.selected_mode();
            s.vfo = receiver;
            set_selected_mode(s.unselected_mode);
            s.unselected_mode = selected;
        }
        return ok();
    }
    case 0xD2:
        return reply(0x07, 0xD2, byte(s.vfo));
    case 0xB0:
        exchange_vfos();
        return ok();
    case 0xB1:
        // Main to Sub, whichever is selected.
        if (s.vfo == 0) {
            // With Main selected, copying the selected side to the other is already Main to Sub.
            equalize_vfos();
        } else {
            // With Sub selected, Main's mode lies in `unselected_mode`, so it is copied into the
            // selected fields. `equalize_vfos()` would copy the wrong way, Sub to Main.
            s.vfo_hz[1] = s.vfo_hz[0];
            set_selected_mode(s.unselected_mode);
        }
        return ok();
    default:
        return std::nullopt;
    }
}

// The contents change places but the selection stays: with VFO 0 selected on 7 MHz and VFO 1 on 14
// MHz, VFO 0 is still selected afterwards and is on 14 MHz.
void EmulatedRadio::exchange_vfos() {
    auto& s = state_;
    const VfoModeSetting selected = s.selected_mode();
    std::swap(s.vfo_hz[0], s.vfo_hz[1]);
    set_selected_mode(s.unselected_mode);
    s.unselected_mode = selected;
}

void EmulatedRadio::equalize_vfos() {
    auto& s = state_;
    // `vfo` is 0 or 1, so `1 - vfo` is the other one.
    s.vfo_hz[1 - s.vfo] = s.vfo_hz[s.vfo];
    s.unselected_mode = s.selected_mode();
}

// Leaves `data_number` alone; it is not part of a VFO's setting, and callers that have a new
// number store it themselves.
void EmulatedRadio::set_selected_mode(const VfoModeSetting& setting) {
    state_.mode = setting.mode;
    state_.filter = setting.filter;
    state_.data_mode = setting.data_mode;
}

std::vector<CivFrame> EmulatedRadio::handle_power(Bytes payload) {
    if (payload.size() != 1 || payload[0] > 1) return {refused()};
    // The FB is made before the switch-off and returned after it, so the command that turns the
    // radio off is still answered. 01 on a radio already on only brings FB.
    std::vector<CivFrame> out{ok()};
    if (payload[0] == 0) power_off();
    return out;
}

// Transmit and scope output are cleared so that they do not resume at the next power-on;
// frequencies, modes and levels are kept. Clearing `booting` also ends a start in progress.
void EmulatedRadio::power_off() {
    state_.powered = false;
    state_.booting = false;
    state_.transmit = false;
    state_.scope_output = false;
}

std::optional<CivFrame> EmulatedRadio::handle_level(std::uint8_t sub, Bytes rest) {
    // Must come before `levels` is indexed, as `sub` is any byte from the wire.
    if (!holds(kLevelSubs, sub)) return std::nullopt;
    if (rest.empty()) return reply(0x14, sub, level_field(state_.levels[sub]));
    const auto level = level_of(rest);
    if (!level) return std::nullopt;
    state_.levels[sub] = *level;
    return ok();
}

std::optional<CivFrame> EmulatedRadio::handle_meter(std::uint8_t sub) {
    // Moves on with each meter request, so the readings vary from poll to poll without a clock and
    // the same run of requests gives the same values.
    ++meter_phase_;
    std::uint8_t value = 0;
    switch (sub) {
    case 0x01:
        return reply(0x15, sub, byte(0x00)); // squelch open/closed
    case 0x02:
        // Between 90 and 129 on receive: a phase of 45 gives 90 + 5 = 95. Transmitting reads 0.
        value = static_cast<std::uint8_t>(state_.transmit ? 0 : 90 + meter_phase_ % 40);
        break;
    case 0x11:
        // Follows the RF power setting, so a change of level 0A shows in this meter during
        // transmission.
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
    return reply(0x15, sub, level_field(value));
}

// The switch picks where the setting lives and its highest value; reading and writing are then
// shared. A case that does not return must set exactly one of the two pointers, since the code
// below uses `flag` whenever `byte_value` is null.
std::optional<CivFrame> EmulatedRadio::handle_function(std::uint8_t sub, Bytes rest) {
    std::uint8_t* byte_value = nullptr;
    bool* flag = nullptr;
    std::uint8_t max = 1;
    switch (sub) {
    case 0x02:
        byte_value = &state_.preamp;
        // The limit follows the frequency selected now, so a value accepted on one band can be
        // refused on another.
        max = state_.frequency() >= kVuhfFrom ? sheet_.max_preamp_vuhf : sheet_.max_preamp;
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
    if (rest.empty()) return reply(0x16, sub, byte(byte_value ? *byte_value : flag_byte(*flag)));
    if (rest.size() != 1 || rest[0] > max) return std::nullopt;
    if (byte_value)
        *byte_value = rest[0];
    else
        *flag = rest[0] == 1;
    // Counts each accepted write that turns an external preamp on, a repeat of the same value
    // included.
    if (sub == 0x02 && sheet_.first_external_preamp && rest[0] >= *sheet_.first_external_preamp)
        ++state_.external_preamp_sets;
    return ok();
}

std::optional<CivFrame> EmulatedRadio::handle_extended(Bytes payload) {
    if (payload.size() >= 3 && payload[0] == 0x05)
        return handle_menu(static_cast<std::uint16_t>(payload[1] << 8 | payload[2]), payload.subspan(3));
    if (!payload.empty() && payload[0] == 0x06) return handle_data_mode(payload.subspan(1));
    return std::nullopt;
}

// A 1A 05 item as the model holds it: its USB levels where the model keeps them, and the items the other
// models keep them in as what they are here (a choice, a filter), or refused when the model has no such item.
std::optional<CivFrame> EmulatedRadio::handle_menu(std::uint16_t item, Bytes value) {
    const auto found = std::find_if(sheet_.menu_items.begin(), sheet_.menu_items.end(),
                                    [&](const MenuItem& m) { return m.item == item; });
    if (found == sheet_.menu_items.end()) return std::nullopt;
    // Split up again because an answer repeats the item number before its value.
    const std::uint8_t high = static_cast<std::uint8_t>(item >> 8), low = static_cast<std::uint8_t>(item);
    auto answer = [&](Bytes data) {
        std::vector<std::uint8_t> out{high, low};
        out.insert(out.end(), data.begin(), data.end());
        return reply(0x1A, 0x05, out);
    };
    // USB levels are stored in `state_` directly and do not enter `menu_items_changed`.
    if (found->kind == MenuItemKind::UsbAfLevel || found->kind == MenuItemKind::UsbModLevel) {
        std::uint8_t& level =
            found->kind == MenuItemKind::UsbAfLevel ? state_.usb_rx_level : state_.usb_tx_level;
        if (value.empty()) return answer(level_field(level));
        const auto set = level_of(value);
        if (!set) return std::nullopt;
        level = *set;
        return ok();
    }
    // A reference, so the assignments below change the stored value. The constructor has made an
    // entry for each item that gets this far.
    auto& held = state_.menu_values[item];
    if (found->kind == MenuItemKind::Choice) {
        // Two bytes are held for an item, but a choice uses only the first.
        if (value.empty()) return answer(std::span(held).first(1));
        if (value.size() != 1 || value[0] > found->max_choice) return std::nullopt;
        held = {value[0], 0};
    } else {
        if (value.empty()) return answer(held);
        const auto hpf = value.size() == 2 ? from_bcd(value[0]) : std::nullopt;
        const auto lpf = value.size() == 2 ? from_bcd(value[1]) : std::nullopt;
        // The limits apply to the decoded numbers, while the BCD bytes are stored as received: 03
        // 24 means 3 and 24 and is accepted, 03 04 is refused because 4 is below 5.
        if (!hpf || !lpf || *hpf > 20 || *lpf < 5 || *lpf > 25) return std::nullopt;
        held = {value[0], value[1]};
    }
    // Reached by accepted writes only, and it notes the item even if the value was the same as
    // before.
    state_.menu_items_changed.push_back(item);
    return ok();
}

std::optional<CivFrame> EmulatedRadio::handle_data_mode(Bytes value) {
    if (value.empty()) {
        // With data mode off both bytes read 00, whatever filter is in use.
        const std::array<std::uint8_t, 2> data{state_.data_mode ? state_.data_number : std::uint8_t{0},
                                               state_.data_mode ? state_.filter : std::uint8_t{0}};
        return reply(0x1A, 0x06, data);
    }
    if (value.size() != 2 || value[0] > sheet_.max_data_mode) return std::nullopt;
    state_.data_mode = value[0] != 0;
    // The number outlasts switching data mode off, though it is not reported until data mode is on
    // again.
    if (state_.data_mode) state_.data_number = value[0];
    // A filter byte outside 1 to 3 is passed over, not refused: the data mode is set and the
    // filter stays.
    if (state_.data_mode && value[1] >= 1 && value[1] <= 3) state_.filter = value[1];
    return ok();
}

std::optional<CivFrame> EmulatedRadio::handle_transmit(std::uint8_t sub, Bytes rest) {
    // On a model without a tuner, 01 leaves the pointer null and is refused like an unknown
    // subcommand.
    bool* flag = sub == 0x00 ? &state_.transmit : sub == 0x01 && sheet_.tuner ? &state_.tuner : nullptr;
    if (!flag) return std::nullopt;
    if (rest.empty()) return reply(0x1C, sub, byte(flag_byte(*flag)));
    // 2 is accepted as well as 1. Both set the flag, so a write of 02 reads back as 01.
    if (rest.size() != 1 || rest[0] > 2) return std::nullopt;
    *flag = rest[0] != 0;
    return ok();
}

// 25/26 00 and 01: the selected and the other VFO, or on a Main/Sub radio the Main and the Sub receiver.
std::optional<CivFrame> EmulatedRadio::handle_selected_vfo(std::uint8_t command, Bytes payload) {
    if (payload.empty() || payload[0] > 1) return std::nullopt;
    // Turns the wire's number into an index of `vfo_hz`. With VFO 1 selected, 00 gives 1 and 01
    // gives 0; on a Main/Sub radio the number is the index, whichever receiver is selected.
    const std::size_t vfo = sheet_.vfo == VfoScheme::MainSub ? payload[0]
                            : payload[0] == 0                ? state_.vfo
                                                             : 1 - state_.vfo;
    const Bytes rest = payload.subspan(1);
    if (command == 0x25) {
        if (rest.empty()) return reply(0x25, payload[0], frequency_field(state_.vfo_hz[vfo]));
        const auto hz = frequency_in(rest);
        if (!hz || !tunes_to(*hz)) return std::nullopt;
        state_.vfo_hz[vfo] = *hz;
        return ok();
    }
    if (rest.empty()) {
        const VfoModeSetting m = state_.vfo_mode(static_cast<std::uint8_t>(vfo));
        // Only one data number is kept, and it belongs to the selected VFO; the other one answers
        // 1 when its data mode is on.
        const std::uint8_t number = vfo == state_.vfo ? state_.data_number : std::uint8_t{1};
        const std::array<std::uint8_t, 3> data{m.mode, m.data_mode ? number : std::uint8_t{0}, m.filter};
        return reply(0x26, payload[0], data);
    }
    // Mode, data mode and filter must all be present and in range, unlike command 06, where the
    // filter is optional.
    if (rest.size() != 3 || !has_mode(rest[0]) || rest[1] > sheet_.max_data_mode || rest[2] < 1 ||
        rest[2] > 3)
        return std::nullopt;
    // The wire has mode, data, filter, while the struct takes mode, filter, data, hence the order
    // 0, 2, 1.
    const VfoModeSetting setting{rest[0], rest[2], rest[1] != 0};
    // The selected VFO's mode lives in the current fields and the other's in `unselected_mode`, so
    // the write has to go to the right place. The selection itself does not move.
    if (vfo == state_.vfo) {
        set_selected_mode(setting);
        if (setting.data_mode) state_.data_number = rest[1];
    } else
        state_.unselected_mode = setting;
    return ok();
}

CivFrame EmulatedRadio::turn_knob(std::int64_t step_hz) {
    const auto current = static_cast<std::int64_t>(state_.frequency());
    // Computed with a sign and held at 0, because a turn down past zero in unsigned numbers would
    // become a huge frequency.
    const auto target = std::max<std::int64_t>(current + step_hz, 0);
    return set_panel_frequency(static_cast<std::uint64_t>(target));
}

CivFrame EmulatedRadio::set_panel_frequency(std::uint64_t hz) {
    // At the edge of a band a small step leaves the frequency where it is, while one past the
    // middle of a gap lands in the next band.
    state_.vfo_hz[state_.vfo] = nearest_tunable(hz);
    // Reports the frequency actually taken, not the one asked for, and goes out to the broadcast
    // address because nobody requested it.
    return radio_frame(kBroadcastAddress, 0x00, std::nullopt, frequency_field(state_.frequency()));
}

// The caller must give a mode and filter that the model has; they are stored and reported as they
// come, without the checks of `handle_mode()`.
CivFrame EmulatedRadio::set_panel_mode(std::uint8_t mode, std::uint8_t filter) {
    state_.mode = mode;
    state_.filter = filter;
    const std::array<std::uint8_t, 2> data{mode, filter};
    return radio_frame(kBroadcastAddress, 0x01, std::nullopt, data);
}

} // namespace tavirex::civsim
