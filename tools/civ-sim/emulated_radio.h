#pragma once
// The radio behind the emulator: one of the five models, answering CI-V frames from its own state as its
// sheet says, without any I/O; what the model lacks is refused with FA. Time comes in as an argument so
// sweeps and the boot delay are testable with a hand-moved clock.

#include "civ-sim/sim_model.h"
#include "comm/civ_frame.h"
#include "platform/clock.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <vector>

namespace tavirex::civsim {

// What the scope draws: a moving carrier over noise, or a still picture whose centre and right edge are
// marked (the middle fortieth and the last twentieth of the points high) so a test can see where the middle
// and the last points land.
enum class ScopePattern : std::uint8_t { Carrier, Edges };

struct EmulatedRadioConfig {
    SimModel model = SimModel::Ic7300;
    std::optional<std::uint8_t> address; // the model's own when none
    bool start_powered = true;
    // Sweeps per second while the scope and its CI-V output are both on; 0 sends none.
    double scope_rate_hz = 10.0;
    // Time between the wake-up frame and the radio answering it.
    milliseconds wake_delay{0};
    // FE bytes that must precede 18 01 to wake a powered-off radio.
    std::size_t wake_preamble_minimum = 100;
    ScopePattern scope_pattern = ScopePattern::Carrier;
};

// A VFO's mode, filter and data mode.
struct VfoModeSetting {
    std::uint8_t mode = 1;
    std::uint8_t filter = 1;
    bool data_mode = false;
    bool operator==(const VfoModeSetting&) const = default;
};

struct EmulatedRadioState {
    bool powered = true;
    bool booting = false;
    // VFO A and B; on a Main/Sub radio the Main and Sub receivers.
    std::array<std::uint64_t, 2> vfo_hz{14'074'000, 7'074'000};
    std::uint8_t vfo = 0; // 0 = A (Main), 1 = B (Sub)
    // The selected VFO's mode, filter and data mode; the other VFO keeps its own in `unselected_mode`.
    std::uint8_t mode = 1;
    std::uint8_t filter = 1;
    bool data_mode = false;
    // Which DATA the selected VFO has while data_mode is on (2 and 3 on a radio with DATA1 to DATA3).
    std::uint8_t data_number = 1;
    VfoModeSetting unselected_mode;
    // The other band of a radio whose swap exchanges bands (IC-9700's sub band).
    std::uint64_t other_band_hz = 435'000'000;
    VfoModeSetting other_band_mode;
    // Which band such a radio operates on (07 D0: Main, 07 D1: Sub); its VFO rows are that band's.
    std::uint8_t band = 0;
    bool split = false;
    bool transmit = false;
    std::uint8_t preamp = 0;
    // Sets that switched a mast preamplifier on (IC-9700 16 02 02/03): accepted, as the radio does, but
    // counted, since they power whatever hangs on the coax.
    std::size_t external_preamp_sets = 0;
    std::uint8_t agc = 2;
    std::uint8_t attenuator = 0; // the dB in BCD, 00 = off
    bool tuner = false;
    bool noise_blanker = false;
    bool noise_reduction = false;
    bool scope_display = false; // 27 10
    bool scope_output = false;  // 27 11: sweeps go out on CI-V
    std::uint8_t scope_fixed = 0;
    std::uint32_t scope_half_span_hz = 25'000;
    std::uint8_t usb_rx_level = 128;
    std::uint8_t usb_tx_level = 128;
    // 1A 05 items other than the USB levels, with their values, and those a write changed, in order.
    std::map<std::uint16_t, std::array<std::uint8_t, 2>> menu_values;
    std::vector<std::uint16_t> menu_items_changed;
    // 14 xx levels by sub-command: 01 AF, 02 RF, 03 squelch, 06 NR, 0A power, 0B mic, 0E comp, 12 NB, 15
    // monitor.
    std::array<std::uint8_t, 0x16> levels{};
    std::uint64_t frequency() const { return vfo_hz[vfo]; }
    VfoModeSetting selected_mode() const { return {mode, filter, data_mode}; }
    // VFO A (0) or B (1), whichever is selected.
    VfoModeSetting vfo_mode(std::uint8_t which) const {
        return which == vfo ? selected_mode() : unselected_mode;
    }
};

class EmulatedRadio {
  public:
    EmulatedRadio(EmulatedRadioConfig config, Instant now);

    std::uint8_t address() const { return address_; }
    const SimModelSheet& sheet() const { return sheet_; }
    const EmulatedRadioState& state() const { return state_; }

    // The frames the radio sends in answer to one received frame (preamble run included); none while it is
    // off, booting, or when the frame is not for it.
    std::vector<CivFrame> receive(std::span<const std::uint8_t> frame, Instant now);
    // What the radio sends on its own by `now`: the answer to a wake-up once booted, scope sweeps.
    std::vector<CivFrame> tick(Instant now);

    // The front panel: each change is reported as a transceive frame to all (address 00).
    CivFrame turn_knob(std::int64_t step_hz);
    CivFrame set_panel_frequency(std::uint64_t hz);
    CivFrame set_panel_mode(std::uint8_t mode, std::uint8_t filter);
    void set_panel_transmit(bool on) { state_.transmit = on; }
    void power_off();

  private:
    std::optional<std::vector<CivFrame>> answer(std::span<const std::uint8_t> request);
    std::optional<CivFrame> handle_frequency(std::span<const std::uint8_t> payload);
    std::optional<CivFrame> handle_mode(std::span<const std::uint8_t> payload);
    std::vector<CivFrame> handle_power(std::span<const std::uint8_t> payload);
    std::optional<CivFrame> handle_level(std::uint8_t sub, std::span<const std::uint8_t> payload);
    std::optional<CivFrame> handle_meter(std::uint8_t sub);
    std::optional<CivFrame> handle_function(std::uint8_t sub, std::span<const std::uint8_t> payload);
    std::optional<CivFrame> handle_extended(std::span<const std::uint8_t> payload);
    std::optional<CivFrame> handle_menu(std::uint16_t item, std::span<const std::uint8_t> value);
    std::optional<CivFrame> handle_data_mode(std::span<const std::uint8_t> value);
    std::optional<CivFrame> handle_transmit(std::uint8_t sub, std::span<const std::uint8_t> payload);
    std::optional<CivFrame> handle_selected_vfo(std::uint8_t command, std::span<const std::uint8_t> payload);
    std::optional<CivFrame> handle_vfo(std::uint8_t sub);
    std::optional<CivFrame> handle_receiver(std::span<const std::uint8_t> payload);
    void exchange_vfos();
    void equalize_vfos();
    bool has_mode(std::uint8_t mode) const;
    bool tunes_to(std::uint64_t hz) const;
    std::uint64_t nearest_tunable(std::uint64_t hz) const;
    void set_selected_mode(const VfoModeSetting& setting);
    std::optional<CivFrame> handle_scope(std::uint8_t sub, std::span<const std::uint8_t> payload);
    std::vector<CivFrame> scope_sweep();
    std::vector<std::uint8_t> sweep_points();
    static bool holds_span(std::uint64_t half_span_hz);
    Duration sweep_period() const;
    bool try_wake(std::span<const std::uint8_t> frame, Instant now);

    CivFrame reply(std::uint8_t command, std::optional<std::uint8_t> sub,
                   std::span<const std::uint8_t> data = {}) const;
    CivFrame radio_frame(std::uint8_t destination, std::uint8_t command, std::optional<std::uint8_t> sub,
                         std::span<const std::uint8_t> data) const;
    CivFrame ok() const;
    CivFrame refused() const;

    EmulatedRadioConfig config_;
    const SimModelSheet& sheet_;
    std::uint8_t address_;
    EmulatedRadioState state_;
    Instant boot_done_{};
    Instant next_sweep_{};
    bool sweeping_ = false;
    std::uint32_t sweep_count_ = 0;
    std::uint32_t meter_phase_ = 0;
};

} // namespace tavirex::civsim
