#pragma once
// What each emulated radio takes over CI-V, written down by hand from the radios' public CI-V references
// (Icom's manuals as tabulated by rig-control projects, the IC-7100 manual). It is deliberately kept apart
// from the program's own model tables: the emulator is the second opinion that catches a wrong row there.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace tavirex::civsim {

enum class SimModel : std::uint8_t { Ic7300, Ic705, Ic9700, Ic7100, Ic7610 };

// Receive range, bounds included.
struct SimBand {
    std::uint64_t min_hz;
    std::uint64_t max_hz;
    constexpr bool contains(std::uint64_t hz) const { return hz >= min_hz && hz <= max_hz; }
};

// The receivers' command set: VFO A/B (07 00/01/A0/B0; 25/26 00 = selected, 01 = unselected) or Main/Sub
// (07 D0/D1 select, B0 swap, B1 equal, D2 read; 25/26 00 = Main, 01 = Sub).
enum class VfoScheme : std::uint8_t { VfoAB, MainSub };

// What a 1A 05 menu item holds.
enum class MenuItemKind : std::uint8_t {
    UsbAfLevel,  // USB audio output level, 2 BCD bytes 0000-0255
    UsbModLevel, // USB modulation input level, 2 BCD bytes 0000-0255
    Choice,      // a 1-byte choice 00..max
    RxFilter,    // the IC-7100's receive HPF/LPF of a mode: HPF 00-20, LPF 05-25, one BCD byte each
};

struct MenuItem {
    std::uint16_t item; // e.g. 0x0060 for 1A 05 00 60
    MenuItemKind kind;
    std::uint8_t max_choice = 0;
    std::array<std::uint8_t, 2> initial{}; // its value at power-up (one byte for a choice)
};

struct ScopeGeometry {
    std::uint16_t points;          // amplitude points of one sweep
    std::uint8_t max_amplitude;    // full scale of an amplitude byte
    std::uint8_t points_per_frame; // the last data frame carries the rest
    bool two_receivers;            // scope byte 01 (sub) exists
    // Frames of one sweep: a header (sequence 01) and the data frames.
    constexpr std::size_t sequences() const { return 1 + (points + points_per_frame - 1) / points_per_frame; }
};

struct SimModelSheet {
    SimModel model;
    std::string_view name; // "IC-7300"
    std::uint8_t address;
    std::span<const SimBand> bands;
    std::array<std::uint64_t, 2> start_hz;             // VFO A/B (or Main/Sub) at power-up
    std::span<const std::uint8_t> modes;               // 04/06/26 mode bytes
    std::uint8_t max_data_mode;                        // 1A 06: 01 = DATA, up to 03 = DATA3
    std::uint8_t max_preamp;                           // 16 02
    std::uint8_t max_preamp_vuhf;                      // 16 02 on 144 MHz and up
    std::optional<std::uint8_t> first_external_preamp; // 16 02 values from here power a mast preamplifier
    std::span<const std::uint8_t> attenuator_steps;    // 11 xx, BCD dB, 00 (off) first
    bool tuner;                                        // 1C 01
    VfoScheme vfo;
    bool swap_exchanges_bands; // 07 B0 exchanges the main and sub bands (IC-9700)
    std::optional<ScopeGeometry> scope;
    std::span<const MenuItem> menu_items;
};

const SimModelSheet& sim_model_sheet(SimModel model);

// "IC-7300", "7300", "ic7300" and so on; none for a radio the emulator does not know.
std::optional<SimModel> sim_model_from_text(std::string_view text);

// The menu item of a kind on a model, if it has one.
std::optional<std::uint16_t> menu_item_of(const SimModelSheet& sheet, MenuItemKind kind);

} // namespace tavirex::civsim
