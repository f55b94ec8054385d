// Runs one audio bridge for a given time and then stops it, for bench/audio_realtime.sh:
//   bench_audio_bridge_hold rx|tx SECONDS [CAPTURE_TEXT PLAYBACK_TEXT]
// The device texts are the configuration's (labels, names, "Par défaut"); by default the test server's codec
// and PC devices. Every 100 ms, and at the end, the bridge's counts go to standard error, one line each:
//   t=S fill=N ratio=R silence=N dry_outs=N trimmed=N trims=N dropped=N underruns=N overruns=N
// (fill: samples queued; ratio: the rate steering's; silence: samples played because the queue was dry;
// trimmed: samples skipped; dropped: samples lost on a full queue; underruns, overruns: the server's). The
// line "settled t=S" comes once, when the queue has played its first sound and then lost nothing for
// kSettledTime, over which it held less than a tenth of a second at least once: the start has gone through
// (an idle null sink delivers its first block late and at once, and what it piled up is trimmed). The last
// line starts with "end".

#include "audio/audio_bridge.h"
#include "platform/console.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;

constexpr auto kPeriod = 100ms;
constexpr auto kSettledTime = 2s;
constexpr auto kFillLook = 5ms;

void print_counts(const char* head, double seconds, const tavirex::AudioBridge& bridge) {
    const tavirex::BridgeLosses l = bridge.losses();
    std::fprintf(
        stderr,
        "%s t=%.1f fill=%zu ratio=%.5f silence=%llu dry_outs=%llu trimmed=%llu trims=%llu dropped=%llu "
        "underruns=%llu overruns=%llu\n",
        head, seconds, bridge.queue().size(), bridge.queue().rate_ratio(),
        static_cast<unsigned long long>(l.silence_samples), static_cast<unsigned long long>(l.dry_outs),
        static_cast<unsigned long long>(l.trimmed_samples), static_cast<unsigned long long>(l.trims),
        static_cast<unsigned long long>(l.dropped_samples), static_cast<unsigned long long>(l.underruns),
        static_cast<unsigned long long>(l.overruns));
}

} // namespace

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
    auto started = start_audio_bridge(rx ? BridgeKind::Rx : BridgeKind::Tx, capture, playback, console);
    if (!started) {
        std::fprintf(stderr, "%s\n", started.error().c_str());
        return 1;
    }
    const AudioBridge& bridge = **started;
    const auto start = std::chrono::steady_clock::now();
    const auto end = start + std::chrono::duration<double>(std::stod(argv[2]));
    const auto seconds = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    // A tenth of a second of the capture side: far above the queue's margin, far below an idle sink's pile.
    const std::size_t short_fill = static_cast<std::size_t>(bridge.format().rate) *
                                   static_cast<std::size_t>(std::max(bridge.format().channels, 1)) / 10;
    bool settled = false;
    bool short_seen = false; // the queue held less than short_fill since the quiet began
    int quiet_ticks = 0;     // periods in a row without a loss, after the first sound
    BridgeLosses seen;
    for (int tick = 1; start + kPeriod * tick < end; ++tick) {
        // Until it settles the fill is looked at every few milliseconds: a block source's stands below
        // short_fill only for a moment before each block.
        std::size_t least_fill = bridge.queue().size();
        while (!settled && std::chrono::steady_clock::now() + kFillLook < start + kPeriod * tick) {
            std::this_thread::sleep_for(kFillLook);
            least_fill = std::min(least_fill, bridge.queue().size());
        }
        std::this_thread::sleep_until(start + kPeriod * tick);
        if (!settled) {
            const BridgeLosses now = bridge.losses();
            quiet_ticks = bridge.queue().sounded() && now == seen ? quiet_ticks + 1 : 0;
            seen = now;
            // The start's pile must have gone too: until it is cut the fill stands far above its margin,
            // where a source that delivers in blocks drains between them.
            short_seen = quiet_ticks > 0 && (short_seen || least_fill < short_fill);
            if (quiet_ticks * kPeriod >= kSettledTime && short_seen) {
                settled = true;
                print_counts("settled", seconds(), bridge);
                std::fflush(stderr);
            }
        }
        print_counts("at", seconds(), bridge);
    }
    std::this_thread::sleep_until(end);
    print_counts("end", seconds(), bridge);
    stop_audio_bridge(std::move(*started), console);
    return 0;
}
