// Runs one audio bridge for a given time and then stops it, for bench/audio_realtime.sh:
//   bench_audio_bridge_hold rx|tx|rx-restart SECONDS [CAPTURE_TEXT PLAYBACK_TEXT]
// rx-restart stops the RX bridge every kRestartEvery once it has settled and starts it again at once, as a
// transmission's end does; its counts are then those of all its bridges, each from its own start.
// The device texts are the configuration's (labels, names, "Par défaut"); by default the test server's codec
// and PC devices. Every 100 ms, and at the end, the bridge's counts go to standard error, one line each:
//   t=S fill=N ratio=R silence=N dry_outs=N trimmed=N trims=N dropped=N underruns=N underrun_ms=N
//   overruns=N buffer_ms=N
// (fill: samples queued; ratio: the rate steering's; silence: samples played because the queue was dry;
// trimmed: samples skipped; dropped: samples lost on a full queue; underruns, overruns: the server's, and
// how long its holes lasted; buffer_ms: what the playback side keeps in the server now). The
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

constexpr auto kRestartEvery = 5s;

tavirex::BridgeLosses operator+(const tavirex::BridgeLosses& a, const tavirex::BridgeLosses& b) {
    return tavirex::BridgeLosses{.silence_samples = a.silence_samples + b.silence_samples,
                                 .dry_outs = a.dry_outs + b.dry_outs,
                                 .trimmed_samples = a.trimmed_samples + b.trimmed_samples,
                                 .trims = a.trims + b.trims,
                                 .dropped_samples = a.dropped_samples + b.dropped_samples,
                                 .underruns = a.underruns + b.underruns,
                                 .underrun_time = a.underrun_time + b.underrun_time,
                                 .overruns = a.overruns + b.overruns};
}

// `earlier`: the losses of the bridges stopped before this one.
void print_counts(const char* head, double seconds, const tavirex::AudioBridge& bridge,
                  const tavirex::BridgeLosses& earlier) {
    const tavirex::BridgeLosses l = earlier + bridge.losses();
    std::fprintf(
        stderr,
        "%s t=%.1f fill=%zu ratio=%.5f silence=%llu dry_outs=%llu trimmed=%llu trims=%llu dropped=%llu "
        "underruns=%llu underrun_ms=%lld overruns=%llu buffer_ms=%lld\n",
        head, seconds, bridge.queue().size(), bridge.queue().rate_ratio(),
        static_cast<unsigned long long>(l.silence_samples), static_cast<unsigned long long>(l.dry_outs),
        static_cast<unsigned long long>(l.trimmed_samples), static_cast<unsigned long long>(l.trims),
        static_cast<unsigned long long>(l.dropped_samples), static_cast<unsigned long long>(l.underruns),
        static_cast<long long>(std::chrono::ceil<std::chrono::milliseconds>(l.underrun_time).count()),
        static_cast<unsigned long long>(l.overruns),
        static_cast<long long>(
            std::chrono::duration_cast<std::chrono::milliseconds>(bridge.playback_buffer()).count()));
}

} // namespace

int main(int argc, char** argv) {
    using namespace tavirex;
    if (argc != 3 && argc != 5) {
        std::fprintf(stderr, "usage: %s rx|tx|rx-restart SECONDS [CAPTURE PLAYBACK]\n", argv[0]);
        return 2;
    }
    const bool restarts = std::string(argv[1]) == "rx-restart";
    const bool rx = restarts || std::string(argv[1]) == "rx";
    const std::string codec = "USB Audio CODEC Analog Stereo";
    const std::string capture = argc == 5 ? argv[3] : rx ? codec : "Built-in Audio Microphone";
    const std::string playback = argc == 5 ? argv[4] : rx ? "Built-in Audio Analog Stereo" : codec;
    Console& console = StdConsole::instance();
    const BridgeKind kind = rx ? BridgeKind::Rx : BridgeKind::Tx;
    auto started = start_audio_bridge(kind, capture, playback, console);
    if (!started) {
        std::fprintf(stderr, "%s\n", started.error().c_str());
        return 1;
    }
    const auto start = std::chrono::steady_clock::now();
    const auto end = start + std::chrono::duration<double>(std::stod(argv[2]));
    const auto seconds = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    // A tenth of a second of the capture side: far above the queue's margin, far below an idle sink's pile.
    const StreamFormat format = (*started)->format();
    const std::size_t short_fill =
        static_cast<std::size_t>(format.rate) * static_cast<std::size_t>(std::max(format.channels, 1)) / 10;
    bool settled = false;
    bool short_seen = false; // the queue held less than short_fill since the quiet began
    int quiet_ticks = 0;     // periods in a row without a loss, after the first sound
    BridgeLosses seen;
    auto next_restart = end;
    BridgeLosses earlier_losses;
    for (int tick = 1; start + kPeriod * tick < end; ++tick) {
        const AudioBridge& bridge = **started;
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
                if (restarts) next_restart = std::chrono::steady_clock::now() + kRestartEvery;
                print_counts("settled", seconds(), bridge, earlier_losses);
                std::fflush(stderr);
            }
        }
        print_counts("at", seconds(), bridge, earlier_losses);
        if (std::chrono::steady_clock::now() >= next_restart) {
            earlier_losses = earlier_losses + bridge.losses();
            stop_audio_bridge(std::move(*started), console);
            started = start_audio_bridge(kind, capture, playback, console);
            if (!started) {
                std::fprintf(stderr, "%s\n", started.error().c_str());
                return 1;
            }
            next_restart += kRestartEvery;
        }
    }
    std::this_thread::sleep_until(end);
    print_counts("end", seconds(), **started, earlier_losses);
    stop_audio_bridge(std::move(*started), console);
    return 0;
}
