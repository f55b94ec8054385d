#pragma once
// What the program knows of the radio's settings: the two VFOs and which one is active, the switches, the
// levels and the meters. The active VFO is the one the display and the tuning act on; there is no other copy
// of its frequency, mode, filter or DATA flag.

#include "comm/radio_mode.h"

#include <array>
#include <cstdint>

namespace tavirex {

struct Vfo {
    std::uint64_t hz = 14074000;
    RadioMode mode = RadioMode::Usb;
    std::uint8_t filter = 1;
    bool data = false; // DATA (D) on
    bool operator==(const Vfo&) const = default;
};

struct RadioState {
    std::array<Vfo, 2> vfos{}; // A, B
    std::uint8_t active_vfo = 0;
    Vfo& active() { return vfos[active_vfo != 0 ? 1 : 0]; }
    const Vfo& active() const { return vfos[active_vfo != 0 ? 1 : 0]; }

    std::uint64_t last_sent_frequency = 14074000;
    std::uint64_t vfo_step = 10;
    bool split_active = false;
    bool tx_lock = false;
    bool ptt = false;

    // Switches.
    bool attenuator = false;
    bool tuner = false;
    bool noise_blanker = false;
    bool noise_reduction = false;
    std::uint8_t preamp = 0;
    std::uint8_t agc = 2;

    // Levels, the radio's 0..255 bytes.
    std::uint8_t af_gain = 60;
    std::uint8_t rf_gain = 255;
    std::uint8_t squelch = 0;
    std::uint8_t mic_gain = 128;
    std::uint8_t rf_power = 255;
    std::uint8_t comp_level = 128;
    std::uint8_t monitor_level = 128;
    std::uint8_t noise_blanker_level = 128;
    std::uint8_t noise_reduction_level = 128;
    std::uint8_t usb_rx_level = 128;
    std::uint8_t usb_tx_level = 128;

    // Meters, raw readings.
    std::uint8_t meter_s = 0;
    std::uint8_t meter_power = 0;
    std::uint8_t meter_swr = 0;
    std::uint8_t meter_alc = 0;
    std::uint8_t meter_comp = 0;
};

} // namespace tavirex
