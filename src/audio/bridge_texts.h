#pragma once
// The console and error texts of the two audio bridges, step by step.

#include <string_view>

namespace tavirex {

enum class BridgeKind { Rx, Tx };

struct BridgeTexts {
    std::string_view capture_missing, playback_missing;
    std::string_view capture_format_error, playback_format_error; // "{}": the layer's error
    std::string_view capture_format_refused, playback_format_refused;
    std::string_view capture_open_failed, playback_open_failed;
    std::string_view capture_start_failed, playback_start_failed;
    std::string_view started, stopped;
    std::string_view capture_stream_error, playback_stream_error;
    std::string_view activation_failed; // written by the supervision
    std::string_view losses;            // "{}": what a run of losses lost
};

const BridgeTexts& bridge_texts(BridgeKind kind);

} // namespace tavirex
