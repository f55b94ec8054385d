// Records a source of the sound server for bench/audio_realtime.sh, dated by the server itself:
//   bench_audio_record SOURCE FILE
// writes raw 48 kHz mono s16le samples to FILE until SIGTERM or SIGINT, and FILE.start holds the instant (the
// monotonic clock, in seconds) at which its first sample was captured: for each of the first reads, the
// read's instant less the server's reported record latency and less what was read before it; the median of
// those. Two recordings dated so can be compared whatever their tools' start-up times.

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <pulse/error.h>
#include <pulse/simple.h>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t kRate = 48000;
constexpr std::size_t kFrames = 480; // 10 ms per read
constexpr std::size_t kDatedReads = 100;

volatile std::sig_atomic_t stop_requested = 0;

void on_signal(int) {
    stop_requested = 1;
}

double monotonic_seconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SOURCE FILE\n", argv[0]);
        return 2;
    }
    std::signal(SIGTERM, on_signal);
    std::signal(SIGINT, on_signal);
    const pa_sample_spec format{PA_SAMPLE_S16LE, kRate, 1};
    pa_buffer_attr attributes{};
    attributes.maxlength = static_cast<std::uint32_t>(-1);
    attributes.fragsize = static_cast<std::uint32_t>(kFrames * sizeof(std::int16_t));
    int error = 0;
    pa_simple* stream = pa_simple_new(nullptr, "bench_audio_record", PA_STREAM_RECORD, argv[1], "bench",
                                      &format, nullptr, &attributes, &error);
    if (!stream) {
        std::fprintf(stderr, "%s: %s\n", argv[1], pa_strerror(error));
        return 1;
    }
    std::FILE* out = std::fopen(argv[2], "wb");
    if (!out) {
        std::perror(argv[2]);
        pa_simple_free(stream);
        return 1;
    }
    std::array<std::int16_t, kFrames> samples{};
    std::vector<double> starts;
    std::uint64_t read = 0;
    while (!stop_requested) {
        if (pa_simple_read(stream, samples.data(), sizeof(samples), &error) < 0) break;
        const double at = monotonic_seconds();
        read += kFrames;
        if (starts.size() < kDatedReads) {
            const pa_usec_t latency = pa_simple_get_latency(stream, &error);
            starts.push_back(at - static_cast<double>(latency) / 1e6 - static_cast<double>(read) / kRate);
            if (starts.size() == kDatedReads) {
                std::nth_element(starts.begin(), starts.begin() + kDatedReads / 2, starts.end());
                if (std::FILE* start = std::fopen((std::string(argv[2]) + ".start").c_str(), "w")) {
                    std::fprintf(start, "%.6f\n", starts[kDatedReads / 2]);
                    std::fclose(start);
                }
            }
        }
        std::fwrite(samples.data(), sizeof(std::int16_t), samples.size(), out);
    }
    std::fclose(out);
    pa_simple_free(stream);
    return 0;
}
