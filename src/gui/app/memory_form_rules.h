#pragma once
// The memory manager's rules, free of any window: how the typed frequency reads, when the form may be
// stored, and the texts of a listed memory.

#include "comm/radio_model.h"
#include "database/memories.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavirex {

struct MemoryForm;

// The longest category or name stored, in characters.
inline constexpr std::size_t kMemoryTextMaxChars = 200;

// The form's problems as the program writes them (the windows show them in the operator's language).
inline constexpr std::string_view kEmptyFieldFormat = "{} vide";
inline constexpr std::string_view kTooLongFieldFormat = "{} trop long ({} caractères au plus)";
inline constexpr std::string_view kUnreadableFrequencyFormat = "Fréquence illisible : « {} »";
inline constexpr std::string_view kFrequencyOutOfRangeFormat = "Fréquence hors de la plage du {} ({} MHz)";
inline constexpr std::string_view kCategoryFieldName = "Catégorie";
inline constexpr std::string_view kNameFieldName = "Nom";
// A modify or delete that found its memory gone.
inline constexpr std::string_view kMemoryGoneNotice =
    "Cette mémoire n'existe plus (la liste a changé) : rien n'a été modifié.";

// The typed MHz (a ',' reads as '.'; an optional sign and exponent; nothing trimmed) in Hz, read as a decimal
// number (digits below 1 Hz are dropped), inside the model's tuning range; else the form's error text.
std::optional<std::uint64_t> memory_frequency_hz(std::string_view mhz_text, RadioModel model);
std::string memory_frequency_problem(std::string_view mhz_text, RadioModel model);

// Why the form cannot be stored (an empty text when it can): the frequency, then a blank or too long
// category or name.
std::string memory_form_problem(const MemoryForm& form, RadioModel model);

// MHz with six decimals, as the form shows a frequency ("7.074000").
std::string form_frequency_text(std::uint64_t hz);

// "007.074 MHz": three decimals, rounded, at least seven characters.
std::string memory_frequency_label(std::uint64_t hz);
// "[USB / FIL1 / AMP0]", "[USB-D / FIL2 / AMP1]" with DATA.
std::string memory_mode_label(const MemoryEntry& memory);

} // namespace tavirex
