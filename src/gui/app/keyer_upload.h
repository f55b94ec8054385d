#pragma once
// The keyer slot editor's file work: copying a chosen sound into the folder "samples" under a name no other
// slot uses, and reading a sound file's length as a slot duration.

#include "gui/app/settings/keyer_slot.h"
#include "platform/result.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace tavirex {

inline constexpr const char* kKeyerSamplesFolder = "samples";

struct KeyerUpload {
    std::string mp3path;           // "samples/<name>", relative to the working folder
    std::optional<float> duration; // the sound's length in bounds, when it can be read
};

// Copies `chosen` to "samples/<its name>" for the slot at `index`, replacing a file of that name; a file that
// already is the destination is left as it is; a name another slot uses becomes "<stem>-2<ext>",
// "<stem>-3<ext>", ... so no slot's sound is overwritten. None when the file cannot be copied.
std::optional<KeyerUpload> upload_keyer_file(const std::filesystem::path& chosen, const KeyerSlots& slots,
                                             std::size_t index);

// A sound file's length in seconds, in the keyer's bounds: an error text when the file cannot be read, none
// when it is no sound whose length is known.
Result<std::optional<float>> keyer_file_duration(const std::filesystem::path& file);

} // namespace tavirex
