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
    // played) against its `target`. The readings are smoothed (a capture side that delivers in bursts makes
    // them jump), and the ratio follows the smoothed error in proportion and, slowly, in sum: the sum is
    // what holds a lasting clock difference with no standing error left, so the delay stays at its target.
    void steer(std::size_t standing, std::size_t target, std::size_t window) {
        if (window == 0) return;
        // A reading below the target counts as the target's length at most: the least of a window is taken,
        // and one late delivery or catch-up request must not swing the rate. A lasting shortage (a slow
        // capture clock, which shows first as the server's buffer left short) keeps reading so, and the sum
        // takes it up.
        const double shortfall = std::min(static_cast<double>(target) - static_cast<double>(standing),
                                          static_cast<double>(target));
        const double error = -shortfall / static_cast<double>(window);
        smoothed_ = fresh_ ? error : smoothed_ + kSmoothing * (error - smoothed_);
        fresh_ = false;
        sum_ =
            std::clamp(sum_ + kIntegralGain * smoothed_, -kLargestDriftCorrection, kLargestDriftCorrection);
        // The ratio moves by at most kLargestRatioStep a window, so its pitch glides rather than jumps.
        const double wanted = 1.0 + std::clamp(sum_ + kProportionalGain * smoothed_, -kLargestDriftCorrection,
                                               kLargestDriftCorrection);
        ratio_ = std::clamp(wanted, ratio_ - kLargestRatioStep, ratio_ + kLargestRatioStep);
    }

    // The input was cut or ran dry: the next frame starts on the queue's first frame, and the next reading
    // is taken afresh (the clock difference learnt so far stays).
    void restart() {
        position_ = 0;
        fresh_ = true;
    }

    // Input frames read per output frame.
    double ratio() const { return ratio_; }

  private:
    // Per window: the part of a new reading taken into the smoothed one, and the parts of the smoothed
    // error (as a rate over one window) taken into the ratio at once and into its sum. The ratio is to sit
    // at the clocks' real difference (a few hundredths of a per cent), so a reading's jitter of a fragment
    // (10 ms in a 250 ms window) may move it by no more than 0.03 %: the proportional part is small, and the
    // sum, damped (its time constant about a minute), learns a difference of 0.1 % within a minute or two
    // with the fill off its target by some tens of milliseconds on the way. A faster loop, as fast as the
    // readings' own lag, swings the ratio from one bound to the other and back (a tone's pitch wobbling).
    static constexpr double kSmoothing = 0.5;
    static constexpr double kProportionalGain = 0.008;
    static constexpr double kIntegralGain = 0.000025;
    static constexpr double kLargestRatioStep = 0.0002;

    std::size_t channels_;
    double ratio_ = 1.0;
    double position_ = 0; // from the queue's first frame
    double smoothed_ = 0;
    double sum_ = 0;
    bool fresh_ = true;
};

} // namespace tavirex
