#include "comm/virtual_transceiver.h"

#include "comm/carried_commands.h"
#include "comm/civ_codec.h"
#include "comm/civ_stream.h"
#include "comm/radio_reply_frames.h"
#include "comm/server_key_cut.h"

#include <array>

namespace tavirex {
namespace {

constexpr std::uint8_t kReadFrequency = 0x03;
constexpr std::uint8_t kReadMode = 0x04;
constexpr std::uint8_t kSetFrequency = 0x05;
constexpr std::uint8_t kSetMode = 0x06;
constexpr std::uint8_t kVfo = 0x07;
constexpr std::uint8_t kSplit = 0x0F;
constexpr std::uint8_t kExtended = 0x1A;
constexpr std::uint8_t kDataMode = 0x06; // 1A 06
constexpr std::uint8_t kTransceiverId = 0x19;
constexpr std::uint8_t kTransmit = 0x1C;
constexpr std::uint8_t kSelectedVfoFrequency = 0x25;
constexpr std::uint8_t kSelectedVfoMode = 0x26;
constexpr std::uint8_t kUnselectedVfo = 0x01;
constexpr std::uint8_t kAcknowledge = 0xFB;
constexpr std::uint8_t kRefusal = 0xFA;

// Offsets within a request: FE FE R E0 <command> <sub-command or data> ...
constexpr std::size_t kCommandOffset = 4;
constexpr std::size_t kDataOffset = 5;
bool is_key_set(std::span<const std::uint8_t> f) {
    return f.size() == 8 && f[kCommandOffset] == kTransmit && f[kDataOffset] == 0x00;
}

// Requests held behind a transmit meter read, at most.
constexpr std::size_t kHeldRequestLimit = 64;

std::uint8_t flag_byte(bool on) {
    return on ? 1 : 0;
}

bool valid_filter(std::uint8_t filter) {
    return filter >= 1 && filter <= 3;
}

// Which DATA a mode report leaves: off, the one it names (a 26 reply), or, from a reply that only says
// "data" (04 with the link's last choice), the one the mirror had.
std::uint8_t reported_data(const RadioEvent& event, std::uint8_t before) {
    if (!event.data_mode) return 0;
    if (event.value != 0) return event.value;
    return before != 0 ? before : 1;
}

MirroredVfo reported_vfo(const RadioEvent& event, const MirroredVfo& before) {
    return {before.frequency_hz, static_cast<std::uint8_t>(event.mode), event.filter,
            reported_data(event, before.data)};
}

} // namespace

VirtualTransceiver::VirtualTransceiver(std::uint8_t civ_address, RadioModel model)
    : address_(civ_address), model_(model), settable_(tuning_range(model)), settings_(civ_address, model) {}

void VirtualTransceiver::set_transmit(bool on) {
    if (mirror_.transmit != on) settings_.transmit_changed();
    mirror_.transmit = on;
}

void VirtualTransceiver::settle_silent_link(Instant now) {
    if (!released_at_ || now < *released_at_) return;
    released_at_.reset();
    set_transmit(false);
}

void VirtualTransceiver::apply_event(const RadioEvent& event, Instant now) {
    if (event.kind == RadioEventKind::Status) {
        if (event.status == LinkStatusKind::RadioSilent) released_at_ = server_key_release(last_heard_);
        settle_silent_link(now);
        return;
    }
    last_heard_ = now;
    released_at_.reset();
    note_read_back(event.kind, now);
    switch (event.kind) {
    case RadioEventKind::Frequency:
        if (now >= frequency_held_until_) mirror_.selected().frequency_hz = event.hz;
        break;
    case RadioEventKind::OperatingMode:
        if (now >= mode_held_until_) mirror_.selected() = reported_vfo(event, mirror_.selected());
        break;
    case RadioEventKind::OtherVfoFrequency:
        if (now >= unselected_held_until_) mirror_.unselected().frequency_hz = event.hz;
        break;
    case RadioEventKind::OtherVfoMode:
        if (now >= unselected_held_until_) mirror_.unselected() = reported_vfo(event, mirror_.unselected());
        break;
    case RadioEventKind::ActiveVfo:
    case RadioEventKind::VfoSelectWritten:
        if (now >= vfo_held_until_) mirror_.active_vfo = event.vfo != 0 ? 1 : 0;
        break;
    case RadioEventKind::TxState:
    case RadioEventKind::PttWritten:
        if (now >= transmit_held_until_) set_transmit(event.on);
        break;
    case RadioEventKind::Split:
    case RadioEventKind::SplitWritten:
        if (now >= split_held_until_) mirror_.split = event.on;
        break;
    case RadioEventKind::DataModeWritten:
        if (now >= mode_held_until_)
            mirror_.selected().data = event.on ? std::max<std::uint8_t>(event.value, 1) : 0;
        break;
    case RadioEventKind::VfoSwapWritten:
        // A swap this port asked for is in the mirror already; another port's is taken once.
        if (now >= vfo_held_until_) std::swap(mirror_.vfos[0], mirror_.vfos[1]);
        break;
    default:
        settings_.apply_event(event);
        break;
    }
}

namespace {

// The events of the link's read-back of both VFOs (03, 04, then 25 and 26 of the other VFO).
std::uint8_t read_back_bit(RadioEventKind kind) {
    switch (kind) {
    case RadioEventKind::Frequency:
        return 0x01;
    case RadioEventKind::OperatingMode:
        return 0x02;
    case RadioEventKind::OtherVfoFrequency:
        return 0x04;
    case RadioEventKind::OtherVfoMode:
        return 0x08;
    default:
        return 0;
    }
}
constexpr std::uint8_t kWholeReadBack = 0x0F;

} // namespace

void VirtualTransceiver::note_read_back(RadioEventKind kind, Instant now) {
    // Reports answering queries written before the select are the former band's.
    if (now >= read_back_from_) read_back_awaited_ &= static_cast<std::uint8_t>(~read_back_bit(kind));
}

bool VirtualTransceiver::mirrors(RadioEventKind kind) {
    using K = RadioEventKind;
    return kind == K::Frequency || kind == K::OperatingMode || kind == K::OtherVfoFrequency ||
           kind == K::OtherVfoMode || kind == K::ActiveVfo || kind == K::VfoSelectWritten ||
           kind == K::TxState || kind == K::PttWritten || kind == K::Split || kind == K::SplitWritten ||
           kind == K::DataModeWritten || kind == K::VfoSwapWritten || kind == K::Status ||
           CatSettingsMirror::mirrors(kind);
}

CivFrame VirtualTransceiver::reply(std::uint8_t command, std::optional<std::uint8_t> sub,
                                   std::span<const std::uint8_t> data) const {
    return build_radio_frame(address_, kControllerAddress, command, sub, data);
}

CivFrame VirtualTransceiver::acknowledge() const {
    return reply(kAcknowledge, std::nullopt);
}

CivFrame VirtualTransceiver::refuse() const {
    return reply(kRefusal, std::nullopt);
}

// Mode and filter only, as every one of these radios answers 04: DATA is read with 1A 06 or 26, and a CAT
// program checks the length of this reply (Hamlib refuses a third byte).
CivFrame VirtualTransceiver::mode_reply() const {
    const MirroredVfo& vfo = mirror_.selected();
    const std::array<std::uint8_t, 2> data{vfo.mode, vfo.filter};
    return reply(kReadMode, std::nullopt, data);
}

void VirtualTransceiver::hold_both_vfos(Instant now) {
    vfo_held_until_ = frequency_held_until_ = mode_held_until_ = unselected_held_until_ =
        now + kMirrorSetHold;
}

// A frequency outside the model's range is refused, as the radio refuses it.
CatAnswer VirtualTransceiver::set_frequency(std::span<const std::uint8_t> field, Instant now) {
    const auto hz = bcd_to_frequency(field.first<5>());
    if (!settable_.contains(hz)) return CatAnswer{{}, refuse()};
    mirror_.selected().frequency_hz = hz;
    frequency_held_until_ = now + kMirrorSetHold;
    return CatAnswer{{make_frequency_command(hz)}, acknowledge()};
}

// A mode the model does not have or a filter other than 1 to 3 is refused: acknowledging it would tell the
// CAT program the radio took it.
bool VirtualTransceiver::has_data_mode(std::uint8_t number) const {
    return number <= radio_model_info(model_).data_modes;
}

CatAnswer VirtualTransceiver::set_mode(std::uint8_t code, std::optional<std::uint8_t> filter,
                                       std::optional<std::uint8_t> data, Instant now) {
    const auto mode = model_mode(model_, code);
    if (!mode || (filter && !valid_filter(*filter)) || (data && !has_data_mode(*data)))
        return CatAnswer{{}, refuse()};
    MirroredVfo& vfo = mirror_.selected();
    CatAnswer out{{make_mode_command(filter.value_or(vfo.filter), *mode)}, acknowledge()};
    vfo.mode = code;
    vfo.filter = filter.value_or(vfo.filter);
    if (data) {
        out.commands.push_back(make_data_mode_command(*data));
        vfo.data = *data;
    }
    mode_held_until_ = now + kMirrorSetHold;
    return out;
}

CatAnswer VirtualTransceiver::set_data_mode(std::uint8_t data, Instant now) {
    mirror_.selected().data = data;
    mode_held_until_ = now + kMirrorSetHold;
    return CatAnswer{{make_data_mode_command(data)}, acknowledge()};
}

// 07 reads the selected VFO; the model's select bytes (07 00 / 07 01, or 07 D0 / 07 D1 for Main and Sub)
// select a row, its swap (07 B0) exchanges their contents, its equal (07 A0, or 07 B1) copies the selected
// one to the other. The mirror follows at once, so the next read answers from the VFO the radio will have.
// What the model lacks is refused.
std::optional<CatAnswer> VirtualTransceiver::vfo_request(std::span<const std::uint8_t> data, Instant now) {
    const VfoCommands& vfo = radio_model_info(model_).vfo;
    TransceiverMirror& m = mirror_;
    if (data.empty()) {
        if (!vfo.reads_selection) return std::nullopt;
        return CatAnswer{{}, reply(kVfo, m.active_vfo)};
    }
    if (data.size() != 1) return std::nullopt;
    const std::uint8_t byte = data[0];
    if (vfo.receivers && (byte == (*vfo.receivers)[0] || byte == (*vfo.receivers)[1])) {
        // The other band's rows hold frequencies the mirror has never seen: the VFO reads wait for the
        // link's read-back of both.
        read_back_awaited_ = kWholeReadBack;
        read_back_from_ = now + kMirrorSetHold;
        read_back_until_ = now + kReceiverReadBackWait;
        const std::uint8_t receiver = byte == (*vfo.receivers)[1] ? 1 : 0;
        return CatAnswer{{make_byte_command(RadioCommandKind::SelectReceiver, receiver)}, acknowledge()};
    }
    if (byte == vfo.select_first || byte == vfo.select_second) {
        m.active_vfo = byte == vfo.select_first ? 0 : 1;
        hold_both_vfos(now);
        return CatAnswer{{make_byte_command(RadioCommandKind::SelectVfo, m.active_vfo)}, acknowledge()};
    }
    if (vfo.swap && byte == *vfo.swap) {
        std::swap(m.vfos[0], m.vfos[1]);
        hold_both_vfos(now);
        return CatAnswer{{make_command(RadioCommandKind::SwapVfo)}, acknowledge()};
    }
    if (byte == vfo.equal) {
        m.unselected() = m.selected();
        hold_both_vfos(now);
        return CatAnswer{{make_command(RadioCommandKind::EqualizeVfo)}, acknowledge()};
    }
    return std::nullopt;
}

// 25/26 00 and 01: the selected and the unselected VFO, or on the IC-7610 Main and Sub.
bool VirtualTransceiver::addresses_selected(std::uint8_t byte) const {
    return byte == vfo_row_byte(radio_model_info(model_).vfo, mirror_.active_vfo, true);
}

// 25 00 / 25 01: the selected or the unselected VFO's frequency, read or set.
std::optional<CatAnswer> VirtualTransceiver::vfo_frequency_request(std::span<const std::uint8_t> data,
                                                                   Instant now) {
    if (data.empty() || data[0] > kUnselectedVfo) return std::nullopt;
    const bool selected = addresses_selected(data[0]);
    const MirroredVfo& vfo = selected ? mirror_.selected() : mirror_.unselected();
    if (data.size() == 1)
        return CatAnswer{{}, reply(kSelectedVfoFrequency, data[0], frequency_to_bcd(vfo.frequency_hz))};
    if (data.size() != 6) return std::nullopt;
    if (selected) return set_frequency(data.subspan(1, 5), now);
    // The unselected VFO is the transmit one in split: a CAT program's split frequency.
    const auto hz = bcd_to_frequency(data.subspan(1).first<5>());
    if (!settable_.contains(hz)) return CatAnswer{{}, refuse()};
    mirror_.unselected().frequency_hz = hz;
    unselected_held_until_ = now + kMirrorSetHold;
    return CatAnswer{{make_other_vfo_frequency_command(hz)}, acknowledge()};
}

// 26 00 / 26 01: the selected or the unselected VFO's mode, data flag and filter; only the selected one's can
// be set.
std::optional<CatAnswer> VirtualTransceiver::vfo_mode_request(std::span<const std::uint8_t> data,
                                                              Instant now) {
    if (data.empty() || data[0] > kUnselectedVfo) return std::nullopt;
    const bool selected = addresses_selected(data[0]);
    const MirroredVfo& vfo = selected ? mirror_.selected() : mirror_.unselected();
    if (data.size() == 1) {
        const std::array<std::uint8_t, 3> state{vfo.mode, vfo.data, vfo.filter};
        return CatAnswer{{}, reply(kSelectedVfoMode, data[0], state)};
    }
    if (data.size() == 4 && selected) return set_mode(data[1], data[3], data[2], now);
    return std::nullopt;
}

// 1A 06: data mode read (which DATA or 00, then the filter while data is on) or set (DATA or 00, filter).
std::optional<CatAnswer> VirtualTransceiver::data_mode_request(std::span<const std::uint8_t> data,
                                                               Instant now) {
    if (data.empty() || data[0] != kDataMode) return std::nullopt;
    if (data.size() == 1) {
        const MirroredVfo& vfo = mirror_.selected();
        const std::array<std::uint8_t, 2> state{vfo.data, vfo.data != 0 ? vfo.filter : std::uint8_t{0}};
        return CatAnswer{{}, reply(kExtended, kDataMode, state)};
    }
    if (data.size() == 3 && has_data_mode(data[1])) return set_data_mode(data[1], now);
    return std::nullopt;
}

// Levels, switches and meters: a set carried is mirrored at once, so the CAT program reads it back.
std::optional<CatAnswer> VirtualTransceiver::setting_request(std::uint8_t command,
                                                             std::span<const std::uint8_t> data) {
    auto answered = settings_.answer(command, data, mirror_.transmit, mirror_.selected().frequency_hz);
    if (!answered) return std::nullopt;
    if (answered->command) {
        if (auto carried = carried_event(*answered->command)) settings_.apply_event(*carried);
        return CatAnswer{{*answered->command}, acknowledge()};
    }
    if (answered->reply) return CatAnswer{{}, *answered->reply};
    return CatAnswer{{}, refuse()};
}

std::optional<CatAnswer> VirtualTransceiver::answer(std::span<const std::uint8_t> f, Instant now) {
    settle_silent_link(now);
    if (f.size() < kMinCivFrameLength || f[2] != address_ || f[3] != kControllerAddress) return std::nullopt;
    const std::size_t length = f.size();
    const std::uint8_t command = f[kCommandOffset];
    const auto data = f.subspan(kDataOffset, length - kDataOffset - 1);
    std::optional<CatAnswer> answered;
    switch (command) {
    case kReadFrequency:
        return CatAnswer{
            {}, reply(kReadFrequency, std::nullopt, frequency_to_bcd(mirror_.selected().frequency_hz))};
    case kReadMode:
        return CatAnswer{{}, mode_reply()};
    case kSetFrequency:
        if (length >= 11) return set_frequency(f.subspan(kDataOffset, 5), now);
        break;
    case kSetMode:
        if (data.size() == 1 || data.size() == 2)
            return set_mode(data[0], data.size() == 2 ? std::optional(data[1]) : std::nullopt, std::nullopt,
                            now);
        break;
    case kVfo:
        answered = vfo_request(data, now);
        break;
    case kSplit:
        if (data.empty()) return CatAnswer{{}, reply(kSplit, flag_byte(mirror_.split))};
        if (data.size() == 1 && data[0] <= 1) {
            mirror_.split = data[0] == 1;
            split_held_until_ = now + kMirrorSetHold;
            return CatAnswer{{make_flag_command(RadioCommandKind::SetSplit, mirror_.split)}, acknowledge()};
        }
        break;
    case kExtended:
        answered = data_mode_request(data, now);
        if (!answered) answered = setting_request(command, data);
        break;
    case kTransmit:
        if (length >= 8 && f[5] == 0x00) {
            set_transmit(f[6] == 0x01);
            transmit_held_until_ = now + kMirrorSetHold;
            return CatAnswer{{make_flag_command(RadioCommandKind::SetPtt, mirror_.transmit)}, acknowledge()};
        }
        // 1C 00 read: a CAT program asking whether the radio transmits wants the state, not an FB.
        if (length == 7 && f[5] == 0x00) {
            const std::array<std::uint8_t, 1> state{flag_byte(mirror_.transmit)};
            return CatAnswer{{}, reply(kTransmit, 0x00, state)};
        }
        answered = setting_request(command, data);
        break;
    case kTransceiverId:
        // The first request of several CAT programs: the radio answers its own CI-V address.
        if (data.size() == 1 && data[0] == 0x00) {
            const std::array<std::uint8_t, 1> id{address_};
            return CatAnswer{{}, reply(kTransceiverId, 0x00, id)};
        }
        break;
    case kSelectedVfoFrequency:
        answered = vfo_frequency_request(data, now);
        break;
    case kSelectedVfoMode:
        answered = vfo_mode_request(data, now);
        break;
    default:
        answered = setting_request(command, data);
        break;
    }
    if (answered) return answered;
    return CatAnswer{{}, refuse()};
}

// A read of a VFO's frequency or mode (03, 04, 25 xx, 26 xx) while a band select's read-back is awaited.
bool VirtualTransceiver::awaits_read_back(std::span<const std::uint8_t> f) const {
    if (read_back_awaited_ == 0) return false;
    const std::uint8_t command = f[kCommandOffset];
    const std::size_t data = f.size() - kDataOffset - 1;
    if (command == kReadFrequency || command == kReadMode) return data == 0;
    return (command == kSelectedVfoFrequency || command == kSelectedVfoMode) && data == 1;
}

std::optional<Instant> VirtualTransceiver::awaits_reading(std::span<const std::uint8_t> f,
                                                          Instant now) const {
    if (f.size() < kMinCivFrameLength || f[2] != address_ || f[3] != kControllerAddress) return std::nullopt;
    if (awaits_read_back(f)) return read_back_until_;
    if (settings_.awaits_transmit_reading(
            f[kCommandOffset], f.subspan(kDataOffset, f.size() - kDataOffset - 1), mirror_.transmit))
        return now + kTransmitReadingWait;
    return std::nullopt;
}

void VirtualTransceiver::answer_received(std::vector<std::uint8_t>& buffer, Instant now,
                                         const std::function<void(const CatAnswer&)>& out) {
    answer_held(now, out);
    CivFrameCutter cutter(buffer);
    while (const auto frame = cutter.next()) {
        const auto request = *frame;
        // A key set never waits behind a meter read: what is held is answered as it stands, then the key.
        if (!held_.empty() && is_key_set(request)) {
            for (const HeldRequest& held : held_)
                if (auto answered = answer(held.frame, now)) out(*answered);
            held_.clear();
        }
        const auto until = awaits_reading(request, now);
        if (held_.empty() && !until) {
            if (auto answered = answer(request, now)) out(*answered);
            continue;
        }
        // A CAT program that floods while a read waits does not grow the queue without end.
        if (held_.size() >= kHeldRequestLimit) held_.pop_back();
        held_.push_back({std::vector<std::uint8_t>(request.begin(), request.end()), until.value_or(now),
                         until.has_value()});
    }
    cutter.finish();
}

void VirtualTransceiver::answer_held(Instant now, const std::function<void(const CatAnswer&)>& out) {
    while (!held_.empty()) {
        HeldRequest& front = held_.front();
        // A request held behind another waits, once at the front, for its own reading from now.
        if (front.until <= now && !front.waited) {
            front.waited = true;
            if (const auto until = awaits_reading(front.frame, now)) front.until = *until;
        }
        if (now < front.until && awaits_reading(front.frame, now)) return;
        if (auto answered = answer(front.frame, now)) out(*answered);
        held_.pop_front();
    }
}

std::optional<Instant> VirtualTransceiver::held_until() const {
    if (held_.empty()) return std::nullopt;
    return held_.front().until;
}

} // namespace tavirex
