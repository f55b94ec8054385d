#pragma once
// Takes up the difference between two sound cards' clocks by rate, not by cuts. A bridge's playback side
// reads its queue through this interpolator at a ratio a hair away from one (within kLargestDriftCorrection),
// steered by how far the queue's standing fill is from its target, as the sound server's own loopback does:
// a capture clock that runs fast is read a little faster, so its surplus never piles up to be cut, and a
// slow one a little slower, so the queue never runs dry. At a ratio of one the samples pass untouched.
// No threads and no clock: it is given the queued frames and the fill readings.

#include <algorithm>
#include <cstddef>

namespace tavirex {

// ±0.5 %: far beyond any two crystals' difference, and a pitch change nobody hears.
inline constexpr double kLargestDriftCorrection = 0.005;

class DriftResampler {
  public:
    explicit DriftResampler(std::size_t channels) : channels_(channels == 0 ? 1 : channels) {}

    struct Step {
        std::size_t consumed = 0; // input frames passed
        std::size_t produced = 0; // output frames written
    };

    // Writes up to `frames` output frames through `write(frame, channel, value)` from the `available`
    // input frames read through `input(frame, channel)`, stopping early when the input runs out.
    template <class Input, class Write>
    Step run(std::size_t available, std::size_t frames, Input input, Write write) {
        Step step;
        for (; step.produced < frames; ++step.produced) {
            const auto whole = static_cast<std::size_t>(position_);
            const double part = position_ - static_cast<double>(whole);
            if (whole >= available || (part > 0 && whole + 1 >= available)) break;
            for (std::size_t c = 0; c < channels_; ++c) {
                const float here = input(whole, c);
                const float value =
                    part > 0 ? static_cast<float>(here + part * (input(whole + 1, c) - here)) : here;
                write(step.produced, c, value);
            }
            position_ += ratio_;
        }
        step.consumed = std::min(available, static_cast<std::size_t>(position_));
        position_ -= static_cast<double>(step.consumed);
        return step;
    }

    // A reading of the queue's standing fill (the least it held after a callback over `window` frames
    // played) against its `target`: the ratio is set to take up half the difference over the next window,
    // within the bound. Half, so a noisy reading never makes the rate swing.
    void steer(std::size_t standing, std::size_t target, std::size_t window) {
        if (window == 0) return;
        const double error =
            (static_cast<double>(standing) - static_cast<double>(target)) / static_cast<double>(window);
        ratio_ = 1.0 + std::clamp(0.5 * error, -kLargestDriftCorrection, kLargestDriftCorrection);
    }

    // The input was cut or ran dry: the next frame starts on the queue's first frame.
    void restart() { position_ = 0; }

    // Input frames read per output frame.
    double ratio() const { return ratio_; }

  private:
    std::size_t channels_;
    double ratio_ = 1.0;
    double position_ = 0; // from the queue's first frame
};

} // namespace tavirex
