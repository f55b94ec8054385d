/*
 * Checks what was typed in a memory form and words the texts of listed memories. Both the validity
 * check and the conversion to Hz read the frequency through the same parser, so they cannot
 * disagree on a text. Problems come back as finished French sentences, and an empty string means
 * there is none.
 */
#include "gui/app/memory_form_rules.h"

#include "database/number_text.h"
#include "gui/app/app_state.h"
#include "gui/app/frequency_format.h"
#include "platform/utf8.h"

#include <algorithm>
#include <fmt/format.h>

namespace tavirex {
namespace {

std::size_t character_count(std::string_view text) {
    std::size_t count = 0;
    while (!text.empty()) {
        const auto decoded = decode_utf8(text);
        // A byte that does not decode counts as one character and is stepped over, so malformed
        // text still gets counted.
        text.remove_prefix(decoded ? decoded->length : 1);
        ++count;
    }
    return count;
}

std::string text_problem(std::string_view text, std::string_view what) {
    if (is_blank_text(text)) return fmt::format("{} vide", what);
    // Exactly kMemoryTextMaxChars characters still pass; accented letters count once, not once per
    // byte.
    if (character_count(text) > kMemoryTextMaxChars)
        return fmt::format("{} trop long ({} caractères au plus)", what, kMemoryTextMaxChars);
    return {};
}

std::string mhz_of(std::uint64_t hz) {
    // Cut to whole kHz, not rounded: 7074999 Hz gives "7.074".
    return fmt::format("{}.{:03}", hz / 1'000'000, hz % 1'000'000 / 1000);
}

} // namespace

namespace {

// The typed MHz in Hz, read on its decimal digits: a value shown with six decimals comes back to the same Hz.
std::optional<std::uint64_t> typed_hz(std::string_view mhz_text) {
    std::string text(mhz_text);
    std::replace(text.begin(), text.end(), ',', '.');
    // The 6 scales MHz to Hz: "7,074" becomes "7.074", then 7074000.
    return parse_scaled_decimal(text, 6);
}

} // namespace

std::string memory_frequency_problem(std::string_view mhz_text, RadioModel model) {
    const auto hz = typed_hz(mhz_text);
    if (!hz) return fmt::format("Fréquence illisible : « {} »", mhz_text);
    if (model_can_tune(model, *hz)) return {};
    const RadioModelInfo& info = radio_model_info(model);
    std::string ranges;
    for (const auto& range : info.tuning_ranges)
        ranges += fmt::format("{}{} à {}", ranges.empty() ? "" : ", ", mhz_of(range.min_hz), mhz_of(range.max_hz));
    return fmt::format("Fréquence hors de la plage du {} ({} MHz)", info.settings_text, ranges);
}

std::optional<std::uint64_t> memory_frequency_hz(std::string_view mhz_text, RadioModel model) {
    if (!memory_frequency_problem(mhz_text, model).empty()) return std::nullopt;
    return typed_hz(mhz_text);
}

std::string memory_form_problem(const MemoryForm& form, RadioModel model) {
    // Only the first problem found is returned, so the category is not looked at until the
    // frequency is right.
    if (auto problem = memory_frequency_problem(form.frequency_mhz, model); !problem.empty()) return problem;
    if (auto problem = text_problem(form.category, "Catégorie"); !problem.empty()) return problem;
    return text_problem(form.name, "Nom");
}

std::string form_frequency_text(std::uint64_t hz) {
    // The zero padding keeps the value: 7074000 Hz leaves 74000, written "7.074000"; unpadded it
    // would read back as 7.74 MHz.
    return fmt::format("{}.{:06}", hz / 1'000'000, hz % 1'000'000);
}

std::string memory_frequency_label(std::uint64_t hz) {
    return fmt::format("{} MHz", mhz_text(hz, 7));
}

std::string memory_mode_label(const MemoryEntry& memory) {
    return fmt::format("[{}{} / FIL{} / AMP{}]", radio_mode_settings_text(memory.mode),
                       memory.is_data ? "-D" : "", memory.filter, memory.preamp);
}

} // namespace tavirex
