// Runs one audio bridge for a given time and then stops it, for bench/audio_realtime.sh:
//   bench_audio_bridge_hold rx|tx SECONDS [CAPTURE_TEXT PLAYBACK_TEXT]
// The device texts are the configuration's (labels, names, "Par défaut"); by default the test server's codec
// and PC devices. At the end the queue's counts go to standard error: samples dropped on a full queue and
// skipped by the fill bound.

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
    std::this_thread::sleep_for(std::chrono::duration<double>(std::stod(argv[2])));
    std::fprintf(stderr, "dropped_full=%llu skipped=%llu\n",
                 static_cast<unsigned long long>((*bridge)->queue().dropped_full()),
                 static_cast<unsigned long long>((*bridge)->queue().skipped()));
    stop_audio_bridge(std::move(*bridge), console);
    return 0;
}
