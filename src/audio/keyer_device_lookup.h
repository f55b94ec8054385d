#pragma once
// Which output device the voice keyer plays on: the radio's USB codec recognised by its name, or a device
// chosen by text; and the one-line routing status the keyer window shows.

#include "audio/device_description.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavirex {

// The keyer's default choice: the radio's codec, recognised by its name.
inline constexpr std::string_view kAutomaticKeyerDevice = "Sélection automatique";

// "name (first - second)", "name (detail)" or "name"; unlike the configuration labels, equal details both
// stay.
std::string keyer_device_text(const DeviceDescription& device);

// The first output device whose lower-cased name contains "codec", "icom" or "7300".
std::optional<std::size_t> find_radio_codec(const DeviceList& outputs);

// The output device a keyer choice stands for; a "[n]" suffix counts from 0 here, as the keyer's list does.
std::optional<std::size_t> resolve_keyer_device(const DeviceList& outputs, std::string_view choice);

// "Auto (Icom) : …", "Manuel : …", "Système (Défaut) : …" or "Aucune carte son détectée !".
std::string routing_status_text(std::string_view choice, const DeviceList& outputs,
                                const std::optional<DeviceDescription>& default_output);

// The routing status of a sound on `chosen` (the device the choice found), else on the default output, else
// on nothing.
std::string playing_on_text(std::string_view choice, const std::optional<DeviceDescription>& chosen,
                            const std::optional<DeviceDescription>& default_output);

// The keyer's sound-card list: "Sélection automatique", then each readable output device's keyer text in the
// layer's order, a text met before becoming "text [n]" with n its earlier occurrences (the first stays bare).
std::vector<std::string> keyer_sound_card_choices(const DeviceList& outputs);

// A routing status that names the radio's codec ("Icom" or "CODEC", case-sensitive): shown in green.
bool routing_status_names_radio(std::string_view status);

} // namespace tavirex
