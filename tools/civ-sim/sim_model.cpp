/*
 * Describes each emulated radio in one constant row and answers lookups into those rows. Text
 * naming a radio is matched against the digits of the row names to give a SimModel, and that value
 * then indexes the table directly. The rows refer to the band, mode, attenuator and menu arrays
 * through spans, not copies, so those arrays need the static storage they have here. Nothing is
 * modified after initialisation, so a returned sheet can be kept for the whole run and read from
 * several threads without a lock.
 */
#include "civ-sim/sim_model.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace tavirex::civsim {
namespace {

// One hertz, the k being the prefix of constants; a kilohertz is kKHz.
constexpr std::uint64_t kHz = 1;
constexpr std::uint64_t kKHz = 1'000 * kHz;
constexpr std::uint64_t kMHz = 1'000 * kKHz;

constexpr SimBand kIc7300Bands[]{{30 * kKHz, 74'800 * kKHz}};
// Upper bounds are included, so 199'999'999 keeps 200 MHz itself out of the band.
constexpr SimBand kIc705Bands[]{{30 * kKHz, 199'999'999}, {400 * kMHz, 470 * kMHz}};
constexpr SimBand kIc9700Bands[]{
    {144 * kMHz, 148 * kMHz}, {430 * kMHz, 450 * kMHz}, {1240 * kMHz, 1300 * kMHz}};
// No 23 cm: the manual's frequency field stops at the 100 MHz digit 4.
constexpr SimBand kIc7100Bands[]{{30 * kKHz, 60 * kMHz}, {136 * kMHz, 174 * kMHz}, {420 * kMHz, 480 * kMHz}};
constexpr SimBand kIc7610Bands[]{{30 * kKHz, 60 * kMHz}};

// LSB, USB, AM, CW, RTTY, FM, CW-R, RTTY-R; WFM 06, PSK 12, PSK-R 13, DV 17, DD 22.
constexpr std::uint8_t kIc7300Modes[]{0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x07, 0x08};
constexpr std::uint8_t kIc705Modes[]{0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x17};
constexpr std::uint8_t kIc9700Modes[]{0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x07, 0x08, 0x17, 0x22};
// WFM as the IC-7100's own manual lists it.
constexpr std::uint8_t kIc7100Modes[]{0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x17};
constexpr std::uint8_t kIc7610Modes[]{0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x07, 0x08, 0x12, 0x13};

// Steps are BCD, so 0x20 is 20 dB, not 32.
constexpr std::uint8_t kAttenuator20[]{0x00, 0x20};
constexpr std::uint8_t kAttenuator10[]{0x00, 0x10};
constexpr std::uint8_t kAttenuator12[]{0x00, 0x12};
// 3 dB steps up to 45 dB (the 6/12/18 dB of other references are among them).
constexpr std::uint8_t kAttenuator7610[]{0x00, 0x03, 0x06, 0x09, 0x12, 0x15, 0x18, 0x21,
                                         0x24, 0x27, 0x30, 0x33, 0x36, 0x39, 0x42, 0x45};

using K = MenuItemKind;
constexpr MenuItem kIc7300Menu[]{{0x0060, K::UsbAfLevel}, {0x0065, K::UsbModLevel}};
// 00 60 is "mode speech" (off/on), 00 65 "main dial auto TS" (off/low/high).
constexpr MenuItem kIc705Menu[]{{0x0110, K::UsbAfLevel},
                                {0x0116, K::UsbModLevel},
                                {0x0060, K::Choice, 1, {0x00}},
                                {0x0065, K::Choice, 2, {0x01}}};
// 00 60 is the number of memory pads (5/10), 00 65 the AM notch type (auto/manual/both).
constexpr MenuItem kIc9700Menu[]{{0x0106, K::UsbAfLevel},
                                 {0x0113, K::UsbModLevel},
                                 {0x0060, K::Choice, 1, {0x00}},
                                 {0x0065, K::Choice, 2, {0x00}}};
// No known USB audio output item; 00 65 is a mode's receive HPF/LPF.
constexpr MenuItem kIc7100Menu[]{{0x0089, K::UsbModLevel}, {0x0065, K::RxFilter, 0, {0x00, 0x25}}};
constexpr MenuItem kIc7610Menu[]{{0x0082, K::UsbAfLevel}, {0x0089, K::UsbModLevel}};

// 475 points at 50 per frame make 10 data frames, the last with 25 points, and 11 sequences with
// the header. The 689 points of kIc7610Scope make 14, the last with 39, and 15 sequences.
constexpr ScopeGeometry kSingleScope{475, 160, 50, false};
constexpr ScopeGeometry kDualScope{475, 160, 50, true};
constexpr ScopeGeometry kIc7610Scope{689, 200, 50, true};

// Both frequencies lie in the bands of every model that uses them; the IC-9700 starts at 144 MHz
// and so has its own pair.
constexpr std::array<std::uint64_t, 2> kHfStart{14'074'000, 7'074'000};

// Rows must stand in the order of the SimModel enumerators, because sim_model_sheet uses the
// enumerator as the index: Ic9700 is 2, the third row. A new model needs its row at the matching
// place and a larger array size.
const std::array<SimModelSheet, 5> kSheets{{
    {SimModel::Ic7300, "IC-7300", 0x94, kIc7300Bands, kHfStart, kIc7300Modes, 1, 2, 2, std::nullopt,
     kAttenuator20, true, VfoScheme::VfoAB, false, kSingleScope, kIc7300Menu},
    {SimModel::Ic705, "IC-705", 0xA4, kIc705Bands, kHfStart, kIc705Modes, 1, 2, 2, std::nullopt,
     kAttenuator20, true, VfoScheme::VfoAB, false, kSingleScope, kIc705Menu},
    {SimModel::Ic9700,
     "IC-9700",
     0xA2,
     kIc9700Bands,
     {145'500'000, 144'174'000},
     kIc9700Modes,
     1,
     3,
     3,
     std::uint8_t{0x02},
     kAttenuator10,
     false,
     VfoScheme::VfoAB,
     true,
     kDualScope,
     kIc9700Menu},
    // AMP2 only on HF and 50 MHz.
    {SimModel::Ic7100, "IC-7100", 0x88, kIc7100Bands, kHfStart, kIc7100Modes, 1, 2, 1, std::nullopt,
     kAttenuator12, true, VfoScheme::VfoAB, false, std::nullopt, kIc7100Menu},
    {SimModel::Ic7610, "IC-7610", 0x98, kIc7610Bands, kHfStart, kIc7610Modes, 3, 2, 2, std::nullopt,
     kAttenuator7610, true, VfoScheme::MainSub, false, kIc7610Scope, kIc7610Menu},
}};

} // namespace

const SimModelSheet& sim_model_sheet(SimModel model) {
    return kSheets[static_cast<std::size_t>(model)];
}

// Collects digits and other characters separately, ignoring dashes and spaces: "ic-7300" gives
// "7300" and "IC", "7300" gives no prefix, and both match. "IC-7300X" gives the prefix "ICX" and
// is refused.
std::optional<SimModel> sim_model_from_text(std::string_view text) {
    std::string digits;
    for (const char c : text)
        if (std::isdigit(static_cast<unsigned char>(c))) digits += c;
    std::string prefix;
    for (const char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c)) && c != '-' && c != ' ')
            prefix += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (!prefix.empty() && prefix != "IC") return std::nullopt;
    // substr(3) drops the "IC-" that each row name must therefore begin with. The digits must
    // match in full, so "73" or no digits at all finds nothing.
    for (const auto& sheet : kSheets)
        if (sheet.name.substr(3) == digits) return sheet.model;
    return std::nullopt;
}

// Looks up by kind because item numbers differ between models: UsbModLevel is 0x0065 on the
// IC-7300, while 0x0065 is a Choice on the IC-705. The IC-7100 has no UsbAfLevel and gives none.
std::optional<std::uint16_t> menu_item_of(const SimModelSheet& sheet, MenuItemKind kind) {
    const auto it = std::find_if(sheet.menu_items.begin(), sheet.menu_items.end(),
                                 [&](const MenuItem& m) { return m.kind == kind; });
    if (it == sheet.menu_items.end()) return std::nullopt;
    return it->item;
}

} // namespace tavirex::civsim
