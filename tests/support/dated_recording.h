#pragma once
// A recording of a sound server source made in the test's own process (libpulse's simple API), dated on the
// steady clock: no sample is delivered before it was captured, so each read's instant less all that was read
// by then bounds the first sample's instant from above; the least of those bounds, less one fragment, dates
// the recording to within the shortest delivery of the run. (The latency the server reports for a sink's
// monitor is the sink's own, which the monitor's samples do not wait for.) A sound's arrival can then be set
// against other instants of the test, such as the frames the emulated radio received.

#include "platform/clock.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <pulse/simple.h>
#include <string>
#include <thread>
#include <vector>

namespace tavirex::test_support {

class DatedRecording {
  public:
    static constexpr int kRate = 48000;

    explicit DatedRecording(const std::string& source) {
        const pa_sample_spec format{PA_SAMPLE_S16LE, kRate, 1};
        pa_buffer_attr attributes{};
        attributes.maxlength = static_cast<std::uint32_t>(-1);
        attributes.fragsize = static_cast<std::uint32_t>(kFrames * sizeof(std::int16_t));
        int error = 0;
        stream_ = pa_simple_new(nullptr, "tavirex-test", PA_STREAM_RECORD, source.c_str(), "dated recording",
                                &format, nullptr, &attributes, &error);
        if (stream_) thread_ = std::thread([this] { run(); });
    }
    ~DatedRecording() {
        stop();
        if (stream_) pa_simple_free(stream_);
    }
    DatedRecording(const DatedRecording&) = delete;
    DatedRecording& operator=(const DatedRecording&) = delete;

    bool running() const { return stream_ != nullptr; }
    void stop() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }

    // After stop(): the samples, and the instant of the first (none when too little was read to date it).
    const std::vector<std::int16_t>& samples() const { return samples_; }
    std::optional<Instant> first_sample_at() const { return first_at_; }

    // After stop(): the instants at which a sound louder than `level` (of full scale) begins after at least
    // `quiet` of silence.
    std::vector<Instant> onsets(double level, Duration quiet) const {
        std::vector<Instant> out;
        if (!first_at_) return out;
        const auto threshold = static_cast<int>(level * 32767);
        const auto quiet_samples = std::chrono::duration<double>(quiet).count() * kRate;
        std::optional<std::size_t> last_loud;
        for (std::size_t i = 0; i < samples_.size(); ++i) {
            if (std::abs(samples_[i]) < threshold) continue;
            if (!last_loud || static_cast<double>(i - *last_loud) > quiet_samples)
                out.push_back(*first_at_ + std::chrono::duration_cast<Duration>(std::chrono::duration<double>(
                                               static_cast<double>(i) / kRate)));
            last_loud = i;
        }
        return out;
    }

  private:
    static constexpr std::size_t kFrames = 480; // 10 ms per read

    void run() {
        std::array<std::int16_t, kFrames> buffer{};
        std::optional<Instant> earliest;
        int error = 0;
        while (!stop_) {
            if (pa_simple_read(stream_, buffer.data(), sizeof(buffer), &error) < 0) break;
            const Instant at = SteadyClock::now();
            samples_.insert(samples_.end(), buffer.begin(), buffer.end());
            const double back = static_cast<double>(samples_.size() + kFrames) / kRate;
            const Instant bound =
                at - std::chrono::duration_cast<Duration>(std::chrono::duration<double>(back));
            if (!earliest || bound < *earliest) earliest = bound;
        }
        first_at_ = earliest;
    }

    pa_simple* stream_ = nullptr;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::vector<std::int16_t> samples_;
    std::optional<Instant> first_at_;
};

} // namespace tavirex::test_support
