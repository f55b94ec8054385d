#pragma once
// The texts that stand for sound cards in the configuration lists, and the way back from a saved text to a
// device. Saved choices are texts, never device identifiers, so a text is resolved again at every bridge
// start.

#include "audio/device_description.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavirex {

// The settings text that means the system's default device.
inline constexpr std::string_view kDefaultDeviceText = "Par défaut";

// "name", "name (detail)" or "name (first - second)"; a second detail equal to the first is left out.
std::string device_label(const DeviceDescription& device);

// The labels of the readable devices, in list order (duplicates not yet numbered).
std::vector<std::string> device_labels(const DeviceList& devices);

// Every label that occurs more than once becomes "label [n]", n counted from 1 in list order.
std::vector<std::string> number_duplicate_names(const std::vector<std::string>& labels);

// The text before the first " (", then before the first " [", trimmed: "Haut-parleurs (X) [2]" ->
// "Haut-parleurs".
std::string short_device_name(std::string_view text);

// A trimmed text split into its base and the number of a trailing "[n]" suffix (optional '+', digits only);
// without a readable suffix the base is the whole trimmed text.
struct OccurrenceText {
    std::string base;
    std::optional<std::uint64_t> number;
};
OccurrenceText split_occurrence_suffix(std::string_view text);

// True for a text that selects the system's default device: blank after trimming, or exactly "Par défaut".
bool selects_default_device(std::string_view text);

// The index in `devices` of the device a saved label or name stands for; none for a default-device text or
// when nothing matches. Exact label or name matches come first ("[n]" picks the n-th), then devices whose
// short name matches (the n-th when there are that many, else the first).
std::optional<std::size_t> find_device_by_label(const DeviceList& devices, std::string_view text);

std::string_view trim_text(std::string_view text);

} // namespace tavirex
