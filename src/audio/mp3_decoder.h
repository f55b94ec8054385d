#pragma once
// MP3 decoding with libmpg123 over a file read into memory: the sound's format, its total length, and its
// samples as interleaved 16-bit integers. Reading the whole (compressed) file first means the playback
// thread decodes from memory and never waits on the disk.

#include "platform/result.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace tavirex {

// A longer file is refused: ten minutes of the richest MP3 (320 kbit/s) take 24 MB.
inline constexpr std::uintmax_t kMaxSoundFileBytes = 64u << 20;
// Why a decoded sound cannot be played: not 16-bit mono or stereo.
inline constexpr std::string_view kSoundFormatRefused = "format de son non géré";

// The file's bytes; the system's error text when it cannot be read (or the file is too large).
Result<std::vector<std::uint8_t>> read_sound_file(const std::filesystem::path& path);

class Mp3Decoder {
  public:
    // Finds the first frame and its format; the decoder's error text when the bytes are no MP3 sound.
    static Result<Mp3Decoder> open(std::vector<std::uint8_t> bytes);
    Mp3Decoder(Mp3Decoder&&) noexcept;
    Mp3Decoder& operator=(Mp3Decoder&&) noexcept;
    ~Mp3Decoder();

    int rate() const { return rate_; }
    int channels() const { return channels_; }
    // The whole sound's length, when the stream tells it (a scan of the frame headers, no decoding).
    std::optional<std::chrono::nanoseconds> length();
    // Decodes into `out` (whole frames of `channels()` samples); the count written, 0 at the end or on a
    // damaged stream.
    std::size_t read(std::span<std::int16_t> out);

    struct Source; // the bytes and the read position the decoder's reader callbacks use

  private:
    Mp3Decoder() = default;
    std::unique_ptr<Source> source_;
    void* handle_ = nullptr; // mpg123_handle
    int rate_ = 0;
    int channels_ = 0;
};

// The total length of an MP3 file: an error text when it cannot be read, none when it is no readable MP3
// or its length is unknown.
Result<std::optional<std::chrono::nanoseconds>> mp3_file_length(const std::filesystem::path& path);

} // namespace tavirex
