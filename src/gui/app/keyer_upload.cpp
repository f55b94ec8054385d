/*
 * Brings a chosen sound file into the samples folder for one slot and measures its length. The
 * destination name is settled first, against the paths the other slots store and the files on
 * disk; then the file is copied unless it is already there, and the length is read from the copy.
 */
#include "gui/app/keyer_upload.h"

#include "audio/mp3_decoder.h"
#include "platform/utf8.h"

#include <algorithm>
#include <fmt/format.h>
#include <system_error>

namespace tavirex {
namespace {

namespace fs = std::filesystem;

// Compares the spelling only, without touching the disk; an empty slot matches nothing.
bool same_path(const std::string& stored, const fs::path& path) {
    return !stored.empty() && fs::path(stored).lexically_normal() == path.lexically_normal();
}

bool used_by_other_slot(const fs::path& path, const KeyerSlots& slots, std::size_t index) {
    for (std::size_t i = 0; i < slots.size(); ++i)
        if (i != index && same_path(slots[i].mp3path, path)) return true;
    return false;
}

// Asks the file system, so two spellings of one file match; a missing file gives an error and
// counts as different.
bool same_file(const fs::path& a, const fs::path& b) {
    std::error_code error;
    return fs::equivalent(a, b, error) && !error;
}

// The first "<stem>-n<ext>" beside `wanted` that no other slot uses and that holds no file but the slot's
// own.
fs::path distinct_name(const fs::path& wanted, const KeyerSlots& slots, std::size_t index) {
    for (int n = 2;; ++n) {
        fs::path candidate = wanted.parent_path() /
                             fmt::format("{}-{}{}", wanted.stem().string(), n, wanted.extension().string());
        if (used_by_other_slot(candidate, slots, index)) continue;
        std::error_code error;
        // The slot's own earlier copy may be reused, so repeating an upload does not pile up
        // numbered files.
        if (same_path(slots[index].mp3path, candidate) || !fs::exists(candidate, error)) return candidate;
    }
}

} // namespace

std::optional<KeyerUpload> upload_keyer_file(const fs::path& chosen, const KeyerSlots& slots,
                                             std::size_t index) {
    if (!chosen.has_filename()) return std::nullopt;
    std::error_code error;
    fs::create_directories(kKeyerSamplesFolder, error); // a failure shows in the copy
    fs::path destination = fs::path(kKeyerSamplesFolder) / chosen.filename();
    // When the chosen file is itself the sample another slot uses, the name is kept and both slots
    // share it.
    if (used_by_other_slot(destination, slots, index) && !same_file(chosen, destination))
        destination = distinct_name(destination, slots, index);
    if (!is_valid_utf8(destination.string())) return std::nullopt;
    // Copying a file onto itself would fail (or empty it): it is already where it belongs.
    if (!same_file(chosen, destination)) {
        error.clear();
        if (!fs::copy_file(chosen, destination, fs::copy_options::overwrite_existing, error) || error)
            return std::nullopt;
    }
    KeyerUpload upload{destination.string(), std::nullopt};
    // An unreadable length does not fail the upload; the duration just stays empty.
    if (auto duration = keyer_file_duration(destination); duration) upload.duration = *duration;
    return upload;
}

Result<std::optional<float>> keyer_file_duration(const fs::path& file) {
    auto length = mp3_file_length(file);
    if (!length) return make_error(length.error());
    // Read without an error but of unknown length: a success holding no value, distinct from the
    // error above.
    if (!*length) return std::optional<float>{};
    const float seconds = static_cast<float>(std::chrono::duration<double>(**length).count());
    return std::optional<float>(clamp_keyer_seconds(seconds, kKeyerMinSeconds));
}

} // namespace tavirex
