// Runs one audio bridge for a given time and then stops it, for bench/audio_realtime.sh:
//   bench_audio_bridge_hold rx|tx SECONDS [CAPTURE_TEXT PLAYBACK_TEXT]
// The device texts are the configuration's (labels, names, "Par défaut"); by default the test server's codec
// and PC devices. Every second, and at the end, the queue's counts go to standard error: samples dropped on a
// full queue and skipped by the fill bound, and the samples queued ("t=S dropped_full=N skipped=N fill=N";
// the end's line has only the two counts).

#include "audio/audio_bridge.h"
#include "platform/console.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

int main(int argc, char** argv) {
    using namespace tavirex;
    if (argc != 3 && argc != 5) {
        std::fprintf(stderr, "usage: %s rx|tx SECONDS [CAPTURE PLAYBACK]\n", argv[0]);
        return 2;
    }
    const bool rx = std::string(argv[1]) == "rx";
    const std::string codec = "USB Audio CODEC Analog Stereo";
    const std::string capture = argc == 5 ? argv[3] : rx ? codec : "Built-in Audio Microphone";
    const std::string playback = argc == 5 ? argv[4] : rx ? "Built-in Audio Analog Stereo" : codec;
    Console& console = StdConsole::instance();
    auto bridge = start_audio_bridge(rx ? BridgeKind::Rx : BridgeKind::Tx, capture, playback, console);
    if (!bridge) {
        std::fprintf(stderr, "%s\n", bridge.error().c_str());
        return 1;
    }
    const SampleQueue& queue = (*bridge)->queue();
    const auto counts = [&] {
        return std::to_string(queue.dropped_full()) + " skipped=" + std::to_string(queue.skipped());
    };
    const auto start = std::chrono::steady_clock::now();
    const auto end = start + std::chrono::duration<double>(std::stod(argv[2]));
    for (int second = 1; start + std::chrono::seconds(second) < end; ++second) {
        std::this_thread::sleep_until(start + std::chrono::seconds(second));
        std::fprintf(stderr, "t=%d dropped_full=%s fill=%zu\n", second, counts().c_str(), queue.size());
    }
    std::this_thread::sleep_until(end);
    std::fprintf(stderr, "dropped_full=%s\n", counts().c_str());
    stop_audio_bridge(std::move(*bridge), console);
    return 0;
}
