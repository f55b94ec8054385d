/*
 * Builds the texts shown for sound cards and resolves a saved text back to an index in the device
 * list. Going out, a label is made from name and details, and equal labels get a number. Coming
 * back, the number is split off, then the base is compared with labels and names, and last with
 * short names. Both ways skip unreadable devices and count in list order, so a change to the
 * label's form or the numbering must be made on both sides.
 */
#include "audio/device_labels.h"

#include <charconv>
#include <map>

namespace tavirex {

namespace {

bool has_text(const std::optional<std::string>& text) {
    return text && !text->empty();
}

std::string_view before(std::string_view text, std::string_view marker) {
    const auto at = text.find(marker);
    return at == std::string_view::npos ? text : text.substr(0, at);
}

// "+12" or "12": digits only after an optional '+', no overflow.
std::optional<std::uint64_t> read_unsigned(std::string_view text) {
    // std::from_chars takes no leading '+', so it is removed first; a lone "+" then counts as no
    // number.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Overflow sets `error`, and a stray character as in "12a" stops `end` early; both mean no
    // number.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

} // namespace

std::string_view trim_text(std::string_view text) {
    constexpr std::string_view blanks = " \t\r\n\f\v";
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

std::string device_label(const DeviceDescription& device) {
    std::string details;
    if (has_text(device.first_detail)) details = *device.first_detail;
    // An empty first detail leaves the second to stand alone, without the " - ".
    if (has_text(device.second_detail) &&
        !(device.first_detail && *device.first_detail == *device.second_detail)) {
        if (!details.empty()) details += " - ";
        details += *device.second_detail;
    }
    return details.empty() ? device.name : device.name + " (" + details + ")";
}

std::vector<std::string> device_labels(const DeviceList& devices) {
    std::vector<std::string> labels;
    for (const auto& device : devices)
        if (device) labels.push_back(device_label(*device));
    return labels;
}

std::vector<std::string> number_duplicate_names(const std::vector<std::string>& labels) {
    // The totals must be complete before any label is written, since the first of two equal labels
    // already needs its "[1]": A, B, A become "A [1]", "B", "A [2]".
    std::map<std::string, std::size_t> total;
    for (const auto& label : labels)
        ++total[label];
    std::map<std::string, std::size_t> seen;
    std::vector<std::string> numbered;
    numbered.reserve(labels.size());
    for (const auto& label : labels) {
        if (total[label] == 1) {
            numbered.push_back(label);
            continue;
        }
        numbered.push_back(label + " [" + std::to_string(++seen[label]) + "]");
    }
    return numbered;
}

std::string short_device_name(std::string_view text) {
    // Both markers begin with a space, so "Card(X)" stays whole.
    return std::string(trim_text(before(before(text, " ("), " [")));
}

OccurrenceText split_occurrence_suffix(std::string_view text) {
    const std::string_view trimmed = trim_text(text);
    const auto open = trimmed.rfind('[');
    const auto close = trimmed.rfind(']');
    if (open != std::string_view::npos && close != std::string_view::npos && open < close) {
        // "Card [2]" gives "Card" and 2; in "Card [USB]" the brackets hold no number, so they stay
        // part of the base.
        if (auto number = read_unsigned(trim_text(trimmed.substr(open + 1, close - open - 1))))
            return {std::string(trim_text(trimmed.substr(0, open))), number};
    }
    return {std::string(trimmed), std::nullopt};
}

bool selects_default_device(std::string_view text) {
    return trim_text(text).empty() || text == kDefaultDeviceText;
}

std::optional<std::size_t> find_device_by_label(const DeviceList& devices, std::string_view text) {
    if (selects_default_device(text)) return std::nullopt;
    const OccurrenceText wanted = split_occurrence_suffix(text);
    // No number and "[0]" both mean the first occurrence.
    const std::uint64_t occurrence = wanted.number.value_or(1) == 0 ? 1 : wanted.number.value_or(1);
    const std::string wanted_short = short_device_name(wanted.base);
    std::uint64_t exact = 0;
    std::vector<std::size_t> candidates;
    for (std::size_t i = 0; i < devices.size(); ++i) {
        if (!devices[i]) continue;
        const std::string label = device_label(*devices[i]);
        if (trim_text(label) == wanted.base || trim_text(devices[i]->name) == wanted.base) {
            // An exact match before the wanted occurrence is only counted; it does not become a
            // candidate for the fallback below.
            if (++exact == occurrence) return i;
        } else if (short_device_name(devices[i]->name) == wanted_short) {
            // Lets a saved "USB Audio (A)" still find the card once its detail reads "(B)". The
            // index counts unreadable entries too, so it fits `devices` as given.
            candidates.push_back(i);
        }
    }
    if (candidates.empty()) return std::nullopt;
    // With candidates at 4 and 7, "[2]" gives 7 and "[3]" falls back to 4.
    return occurrence <= candidates.size() ? candidates[occurrence - 1] : candidates.front();
}

} // namespace tavirex
