/*
 * Turns device descriptions into the texts a user picks from, and a picked text back into an index
 * of the output list. keyer_sound_card_choices and resolve_keyer_device are two halves of one
 * rule: both build the text with keyer_device_text and number equal texts from 0 in list order, so
 * a change to one needs the same change to the other. Entries without a description are skipped
 * throughout, so an index found here points at a described device.
 */
#include "audio/keyer_device_lookup.h"

#include "audio/device_labels.h"

#include <algorithm>
#include <cctype>
#include <fmt/format.h>
#include <map>
#include <vector>

namespace tavirex {

namespace {

// A detail that is present but empty counts as missing, which keeps empty brackets out of the
// texts.
bool has_text(const std::optional<std::string>& text) {
    return text && !text->empty();
}

std::string lower_case(std::string text) {
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // bytes of accented UTF-8 letters can be as plain char.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The name, with the first detail in brackets when there is one.
std::string short_text(const DeviceDescription& device) {
    return has_text(device.first_detail) ? device.name + " (" + *device.first_detail + ")" : device.name;
}

} // namespace

std::string keyer_device_text(const DeviceDescription& device) {
    const bool first = has_text(device.first_detail), second = has_text(device.second_detail);
    if (first && second)
        return device.name + " (" + *device.first_detail + " - " + *device.second_detail + ")";
    if (first) return device.name + " (" + *device.first_detail + ")";
    if (second) return device.name + " (" + *device.second_detail + ")";
    return device.name;
}

std::optional<std::size_t> find_radio_codec(const DeviceList& outputs) {
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        if (!outputs[i]) continue;
        const std::string name = lower_case(outputs[i]->name);
        // The marks are tried on one device before the next is looked at, so list order decides
        // and not the order of the marks.
        for (std::string_view mark : {"codec", "icom", "7300"})
            if (name.find(mark) != std::string::npos) return i;
    }
    return std::nullopt;
}

std::optional<std::size_t> resolve_keyer_device(const DeviceList& outputs, std::string_view choice) {
    if (choice == kAutomaticKeyerDevice) return find_radio_codec(outputs);
    // A blank choice finds nothing, which leaves the caller to use the default output.
    if (trim_text(choice).empty()) return std::nullopt;
    const OccurrenceText wanted = split_occurrence_suffix(choice);
    const std::uint64_t index = wanted.number.value_or(0);
    const std::string wanted_short = short_device_name(wanted.base);
    std::uint64_t exact = 0;
    std::vector<std::size_t> candidates;
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        if (!outputs[i]) continue;
        const std::string text = keyer_device_text(*outputs[i]);
        if (trim_text(text) == wanted.base) {
            // Equal texts are counted until the wanted one: with two outputs "A", the choice "A
            // [1]" passes the first (0) and returns the second (1).
            if (exact++ == index) return i;
        } else if (short_device_name(text) == wanted_short) {
            candidates.push_back(i);
        }
    }
    // Reached when no full text matched at the wanted count. Devices sharing only the short name
    // then serve, and a count beyond them falls back to the first.
    if (candidates.empty()) return std::nullopt;
    return index < candidates.size() ? candidates[index] : candidates.front();
}

std::string routing_status_text(std::string_view choice, const DeviceList& outputs,
                                const std::optional<DeviceDescription>& default_output) {
    const auto chosen = resolve_keyer_device(outputs, choice);
    return playing_on_text(choice, chosen ? outputs[*chosen] : std::nullopt, default_output);
}

std::string playing_on_text(std::string_view choice, const std::optional<DeviceDescription>& chosen,
                            const std::optional<DeviceDescription>& default_output) {
    if (chosen)
        return (choice == kAutomaticKeyerDevice ? "Auto (Icom) : " : "Manuel : ") + short_text(*chosen);
    if (default_output) return "Système (Défaut) : " + short_text(*default_output);
    return "Aucune carte son détectée !";
}

std::vector<std::string> keyer_sound_card_choices(const DeviceList& outputs) {
    std::vector<std::string> choices{std::string(kAutomaticKeyerDevice)};
    std::map<std::string, std::size_t> seen;
    for (const auto& device : outputs) {
        if (!device) continue;
        std::string text = keyer_device_text(*device);
        // A new key starts at 0, so three equal texts give 0, 1 and 2 and are listed as "A", "A
        // [1]" and "A [2]".
        const std::size_t earlier = seen[text]++;
        choices.push_back(earlier == 0 ? std::move(text) : fmt::format("{} [{}]", text, earlier));
    }
    return choices;
}

bool routing_status_names_radio(std::string_view status) {
    return status.find("Icom") != std::string_view::npos || status.find("CODEC") != std::string_view::npos;
}

} // namespace tavirex
