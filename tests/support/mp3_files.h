#pragma once
// Short MP3 files made for a test: a sine tone synthesised by sox and encoded by lame.

#include "support/sound_server.h"

#include <filesystem>
#include <string>

namespace tavirex::test_support {

// A `seconds` long tone of `hz` at half scale, `rate` Hz, `channels` channels, as a constant-rate MP3.
inline bool make_mp3_tone(const std::filesystem::path& mp3, double seconds, int rate = 44100,
                          int channels = 1, int hz = 1000) {
    const std::filesystem::path wav = mp3.string() + ".wav";
    if (!make_tone(wav, hz, seconds, rate, channels)) return false;
    const bool encoded = run_tool({"lame", "--quiet", "-b", "128", wav.string(), mp3.string()});
    std::filesystem::remove(wav);
    return encoded;
}

} // namespace tavirex::test_support
