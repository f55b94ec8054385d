// The RX monitoring bridge's delay and cost.
//
// BM_RxDelayWithClockDifference: two sound cards never share a clock. The bridge's own queue and fill bound
// (the code the callbacks run) are driven on a simulated timeline: the radio codec delivers 512-frame periods
// 0.1 % faster than the speakers take them, each callback a little late (0 to 3 ms, at random). Every
// playback callback measures how long its oldest sample took from the codec's input to the speakers' output
// (one capture period, the queue, one playback period). Over 90 s; counters: median and worst of the last
// 30 s, and growth: that worst minus the worst of the 30 s before (the rate's steering holds the queue's
// margin; the first 30 s start from an empty queue). Target: no growth; the worst is about 70 ms (the queue's
// 30 ms margin against late deliveries included).
//
// BM_RunningBridgeCpu: the real RX bridge through the sound server (needs the test server of
// scripts/test-services: PULSE_SERVER), carrying the codec to the speakers for 10 s; the process's CPU time
// over that time in percent of one core. Target: under 1 %.

#include "audio/audio_bridge.h"
#include "audio/sample_queue.h"
#include "platform/console.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <random>
#include <sys/resource.h>
#include <thread>
#include <vector>

namespace tavirex {
namespace {

constexpr double kPlaybackRate = 48000.0;
constexpr double kCaptureRate = kPlaybackRate * 1.001;
constexpr std::size_t kPeriod = 512;

double median_of(std::vector<double> values) {
    if (values.empty()) return 0;
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2),
                     values.end());
    return values[values.size() / 2];
}

struct DelayRun {
    std::vector<double> delays_ms; // one per playback callback that played something
    std::vector<double> at_s;
};

DelayRun simulate(double seconds, unsigned seed) {
    SampleQueue queue(1, fill_limits_for(48000, 1));
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> lateness(0.0, 0.003);
    std::vector<float> in(kPeriod), out(kPeriod);
    DelayRun run;
    std::uint64_t captured = 0, capture_calls = 0, playback_calls = 0;
    double next_capture = kPeriod / kCaptureRate + lateness(random);
    double next_playback = kPeriod / kPlaybackRate + lateness(random);
    while (std::min(next_capture, next_playback) < seconds) {
        if (next_capture <= next_playback) {
            // Sample n entered the codec at n / capture rate; its number travels as its value (+1: 0 is
            // silence).
            for (std::size_t i = 0; i < kPeriod; ++i)
                in[i] = static_cast<float>(captured + i + 1);
            captured += kPeriod;
            queue.push(std::span<const float>(in));
            next_capture =
                static_cast<double>(++capture_calls + 1) * kPeriod / kCaptureRate + lateness(random);
        } else {
            queue.pop(std::span<float>(out));
            // What this callback fills is heard one playback period after its due time.
            const double heard = static_cast<double>(playback_calls + 2) * kPeriod / kPlaybackRate;
            const auto first = std::find_if(out.begin(), out.end(), [](float v) { return v != 0.0f; });
            if (first != out.end()) {
                const double offset = static_cast<double>(first - out.begin()) / kPlaybackRate;
                const double entered = static_cast<double>(*first - 1) / kCaptureRate;
                run.delays_ms.push_back((heard + offset - entered) * 1000.0);
                run.at_s.push_back(heard);
            }
            next_playback =
                static_cast<double>(++playback_calls + 1) * kPeriod / kPlaybackRate + lateness(random);
        }
    }
    return run;
}

void BM_RxDelayWithClockDifference(benchmark::State& state) {
    DelayRun run;
    unsigned seed = 1;
    for (auto _ : state) {
        run = simulate(90.0, seed++);
        benchmark::DoNotOptimize(run.delays_ms.data());
    }
    std::vector<double> first, last;
    for (std::size_t i = 0; i < run.delays_ms.size(); ++i)
        if (run.at_s[i] >= 30.0) (run.at_s[i] < 60.0 ? first : last).push_back(run.delays_ms[i]);
    const double worst_first = *std::max_element(first.begin(), first.end());
    const double worst_last = *std::max_element(last.begin(), last.end());
    state.counters["median_ms"] = median_of(last);
    state.counters["worst_ms"] = worst_last;
    state.counters["growth_ms"] = worst_last - worst_first;
}
BENCHMARK(BM_RxDelayWithClockDifference)->Unit(benchmark::kMillisecond)->Iterations(3);

double cpu_seconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void BM_RunningBridgeCpu(benchmark::State& state) {
    if (!std::getenv("PULSE_SERVER")) {
        state.SkipWithError("no test sound server: run with scripts/test-services (PULSE_SERVER)");
        return;
    }
    RecordingConsole console;
    double percent = 0;
    for (auto _ : state) {
        auto bridge = start_audio_bridge(BridgeKind::Rx, "USB Audio CODEC Analog Stereo",
                                         "Built-in Audio Analog Stereo", console);
        if (!bridge) {
            state.SkipWithError(bridge.error().c_str());
            return;
        }
        std::this_thread::sleep_for(std::chrono::seconds(3)); // past the null sinks' first block
        const double cpu_before = cpu_seconds();
        const auto wall_before = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(10));
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_before).count();
        percent = (cpu_seconds() - cpu_before) / wall * 100.0;
        stop_audio_bridge(std::move(*bridge), console);
    }
    state.counters["cpu_percent_of_core"] = percent;
}
BENCHMARK(BM_RunningBridgeCpu)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
} // namespace tavirex
