/*
 * Holds the table of preset memories that `open_store` inserts, row by row, when it has counted
 * zero rows in `memories`. The rows are built by one helper that fills in the values they share,
 * so each entry states just what differs.
 */
#include "database/default_memories.h"

namespace tavirex {
namespace {

// These category texts are stored in the rows themselves: changing one here leaves the rows of an
// already filled table with the old text.
constexpr std::string_view kUrgency = "🔴 URGENCE & SÉCURITÉ HF";
constexpr std::string_view kTime = "⏰ SIGNAUX HORAIRES";
constexpr std::string_view kAviation = "✈️ AVIATION & VOLMET"; // U+2708 then the emoji selector U+FE0F
constexpr std::string_view kBroadcast = "📻 RADIODIFFUSION (SWL)";

// The fixed 0 and 1 stand for is_data and filter, the same values the column migrations give to
// older rows.
constexpr MemoryRow row(std::string_view category, std::string_view name, std::int64_t frequency,
                        std::string_view mode, std::int64_t preamp) {
    return MemoryRow{category, name, frequency, mode, 0, 1, preamp};
}

} // namespace

// The size is repeated in the header and must change with the list: a surplus row does not
// compile, but a missing one leaves a value-initialised entry at the end that seeding would still
// try to insert. Frequencies are in Hz, so 2182000 is 2182 kHz.
const std::array<MemoryRow, 23> kDefaultMemories{{
    row(kUrgency, "Détresse Marine (Fréq d'appel mondiale)", 2182000, "USB", 1),
    row(kUrgency, "ASN / GMDSS d'urgence mondiale", 8414500, "USB", 1),
    row(kUrgency, "Secours Inter-Marine National", 4125000, "USB", 1),
    row(kTime, "WWV Colorado USA (Standard)", 10000000, "AM", 0),
    row(kTime, "WWV Colorado USA (Alternatif)", 5000000, "AM", 0),
    row(kTime, "WWV Colorado USA (DX)", 15000000, "AM", 0),
    row(kTime, "CHU Canada (Heure Française HF)", 7850000, "AM", 0),
    row(kTime, "CHU Canada (Standard)", 3330000, "AM", 0),
    row(kTime, "RWM Moscou Russie", 4996000, "AM", 0),
    row(kTime, "RWM Moscou Russie (DX)", 14996000, "AM", 0),
    row(kAviation, "Shannon Volmet Irlande (Météo Atlantique)", 5505000, "USB", 0),
    row(kAviation, "Shannon Volmet (DX)", 8957000, "USB", 0),
    row(kAviation, "RAF Militaire Volmet Royaume-Uni", 5450000, "USB", 0),
    row(kAviation, "Gander Volmet Canada", 6604000, "USB", 0),
    row(kAviation, "Aviation Civile Vol transatlantique", 3476000, "USB", 0),
    row(kBroadcast, "Channel 292 Allemagne (Musique/DX)", 6070000, "AM", 0),
    row(kBroadcast, "Radio Caroline UK (Bateau Pirate)", 3985000, "AM", 0),
    row(kBroadcast, "Radio Taiwan International (FR)", 11995000, "AM", 0),
    row(kBroadcast, "Radio Chine Internationale (Europe)", 13645000, "AM", 0),
    row(kBroadcast, "RFI Afrique (Ondes courtes)", 15300000, "AM", 0),
    row(kBroadcast, "Radio Slovaquie Internationale", 6005000, "AM", 0),
    row(kBroadcast, "The Mighty KBC (Musique rétro/Ondes courtes)", 5960000, "AM", 0),
    row(kBroadcast, "Voice of America (Grandes ondes/SW)", 9900000, "AM", 0),
}};

} // namespace tavirex
