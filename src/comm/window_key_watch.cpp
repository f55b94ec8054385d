/*
 * Times out a key put down by the window thread: a changed beat count restarts the silence, an
 * unchanged one lets it grow to the limit.
 */
#include "comm/window_key_watch.h"

#include <algorithm>

namespace tavirex {

void WindowKeyWatch::ptt_written(bool window_key, std::uint64_t beats, Instant now) {
    window_key_ = window_key;
    beats_ = beats;
    heard_ = now;
}

bool WindowKeyWatch::silent(std::uint64_t beats, Instant now) {
    if (!window_key_) return false;
    if (beats != beats_) {
        beats_ = beats;
        heard_ = now;
        return false;
    }
    if (now - heard_ < kWindowSilenceLimit) return false;
    window_key_ = false;
    return true;
}

std::optional<Instant> WindowKeyWatch::next_look(Instant now) const {
    if (!window_key_) return std::nullopt;
    // At 1990 ms of silence this gives 2000 ms, not 2010, so the release is not late.
    return std::min(now + kWindowBeatSampling, heard_ + kWindowSilenceLimit);
}

} // namespace tavirex
