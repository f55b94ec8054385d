#pragma once
// The radio a CAT program finds on a proxy port: reads are answered from a mirror of the real radio's state,
// and the transceiver ID read with the radio's own address; every set the program can carry (frequency,
// each of the model's modes and filter, data mode, VFO select, swap and copy, split and the split frequency,
// PTT, the levels and switches of the gains and reception windows) is passed on as commands and mirrored
// at once, then acknowledged. A set that cannot be carried, a mode or a frequency the model does not have
// and a read the mirror cannot answer are refused (FA), as the radio would refuse them. No raw byte ever
// reaches the radio.

#include "comm/cat_settings.h"
#include "comm/civ_frame.h"
#include "comm/radio_command.h"
#include "comm/radio_event.h"
#include "comm/radio_model.h"
#include "platform/clock.h"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace tavirex {

// After a set is mirrored, the radio's reports of frequency and mode are ignored this long: replies to
// queries written before the radio ran the set would undo it. The link reads both back later than this.
inline constexpr milliseconds kMirrorSetHold{100};
// A transmit meter read right after the key waits this long at most for the link's first reading of the
// transmission (the link reads every transmit meter as soon as the key goes on).
inline constexpr milliseconds kTransmitReadingWait{300};
// After a Main/Sub band select the VFO reads wait at most this long for the link's read-back of both VFOs
// (it reads them 150 ms after the select is written).
inline constexpr milliseconds kReceiverReadBackWait{600};

// One VFO as the mirror holds it.
struct MirroredVfo {
    std::uint64_t frequency_hz = 14'074'000;
    std::uint8_t mode = 1; // Usb
    std::uint8_t filter = 1;
    std::uint8_t data = 0; // 0 off, 1 to 3: DATA1 to DATA3
};

// The real radio's state as the link last reported it, or as a CAT program last set it. Both VFOs are kept,
// so a read after a select answers from the VFO selected.
struct TransceiverMirror {
    std::array<MirroredVfo, 2> vfos{}; // A, B
    std::uint8_t active_vfo = 0;
    bool transmit = false;
    bool split = false;

    MirroredVfo& selected() { return vfos[active_vfo != 0 ? 1 : 0]; }
    const MirroredVfo& selected() const { return vfos[active_vfo != 0 ? 1 : 0]; }
    MirroredVfo& unselected() { return vfos[active_vfo != 0 ? 0 : 1]; }
    const MirroredVfo& unselected() const { return vfos[active_vfo != 0 ? 0 : 1]; }
};

// What one request gives: commands for the link (sent first, in order), then the reply to the CAT program.
struct CatAnswer {
    std::vector<RadioCommand> commands;
    CivFrame reply;
};

class VirtualTransceiver {
  public:
    // Frequencies and modes a CAT program may set: the attached model's.
    VirtualTransceiver(std::uint8_t civ_address, RadioModel model);

    // Frequency, mode, VFO, split, DATA and transmit events, reported or written, update the mirror (the
    // values a CAT program set not while a set holds them), and so do levels, switches and meters. The
    // watchdog's status starts the count to the release a server makes for a silent client: from then on
    // the key reads up; the next event from the radio ends the count. Every other event is ignored.
    void apply_event(const RadioEvent& event, Instant now);
    // The kinds apply_event takes; the link sends a virtual transceiver no other.
    static bool mirrors(RadioEventKind kind);

    // The answer to one frame (FE FE ... FD); none for a frame not addressed from E0 to this radio.
    std::optional<CatAnswer> answer(std::span<const std::uint8_t> frame, Instant now);

    // Answers every complete request in `buffer` and removes the bytes consumed; the buffer stays bounded
    // like the link's own receive buffer, whatever the CAT program sends. A transmit meter read right after
    // the key is held (and every request behind it, so the answers keep their order) until the reading
    // comes or kTransmitReadingWait has passed.
    void answer_received(std::vector<std::uint8_t>& buffer, Instant now,
                         const std::function<void(const CatAnswer&)>& out);
    // Answers the held requests that can be answered by `now` (after an event, or at the deadline).
    void answer_held(Instant now, const std::function<void(const CatAnswer&)>& out);
    // When the first held request is answered whatever comes; none when nothing is held.
    std::optional<Instant> held_until() const;

    const TransceiverMirror& mirror() const { return mirror_; }

  private:
    CivFrame reply(std::uint8_t command, std::optional<std::uint8_t> sub,
                   std::span<const std::uint8_t> data = {}) const;
    CivFrame acknowledge() const;
    CivFrame refuse() const;
    CatAnswer set_frequency(std::span<const std::uint8_t> field, Instant now);
    CatAnswer set_mode(std::uint8_t code, std::optional<std::uint8_t> filter,
                       std::optional<std::uint8_t> data, Instant now);
    CatAnswer set_data_mode(std::uint8_t data, Instant now);
    // Whether the model has DATA `number` (0 is off).
    bool has_data_mode(std::uint8_t number) const;
    std::optional<CatAnswer> vfo_request(std::span<const std::uint8_t> data, Instant now);
    std::optional<CatAnswer> vfo_frequency_request(std::span<const std::uint8_t> data, Instant now);
    std::optional<CatAnswer> vfo_mode_request(std::span<const std::uint8_t> data, Instant now);
    std::optional<CatAnswer> data_mode_request(std::span<const std::uint8_t> data, Instant now);
    std::optional<CatAnswer> setting_request(std::uint8_t command, std::span<const std::uint8_t> data);
    CivFrame mode_reply() const;
    // When a request must wait for a reading to come (none: it is answered now).
    std::optional<Instant> awaits_reading(std::span<const std::uint8_t> frame, Instant now) const;
    bool awaits_read_back(std::span<const std::uint8_t> frame) const;
    // An event of the link's read-back after a band select.
    void note_read_back(RadioEventKind kind, Instant now);
    struct HeldRequest {
        std::vector<std::uint8_t> frame;
        Instant until;
        bool waited = false; // its own wait is set (on arrival, or once at the front)
    };
    std::deque<HeldRequest> held_;
    bool addresses_selected(std::uint8_t byte) const;
    // Every VFO value stands as the CAT program made it, whatever reports are on their way.
    void hold_both_vfos(Instant now);
    void set_transmit(bool on);
    // The link stopped hearing the radio: once a server would have released a keyed client, so is the key.
    void settle_silent_link(Instant now);

    std::uint8_t address_;
    RadioModel model_;
    TuningRange settable_;
    TransceiverMirror mirror_;
    CatSettingsMirror settings_;
    Instant frequency_held_until_{};
    Instant mode_held_until_{};
    Instant unselected_held_until_{};
    Instant vfo_held_until_{};
    Instant transmit_held_until_{};
    Instant split_held_until_{};
    Instant last_heard_{};               // the link's last event that came from the radio
    std::optional<Instant> released_at_; // while the link says the radio is silent: when the key is up
    // After a Main/Sub band select: the read-back events still awaited (one bit each: frequency, mode,
    // the other VFO's frequency and mode), taken from `read_back_from_` on, and until when they are awaited.
    std::uint8_t read_back_awaited_ = 0;
    Instant read_back_from_{};
    Instant read_back_until_{};
};

} // namespace tavirex
