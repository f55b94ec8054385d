// The radio's spectrum scope: its switches and span over CI-V, and the sweeps it sends while they are on,
// shaped as the model's own (points, amplitude scale, frames of a sweep).

#include "civ-sim/emulated_radio.h"
#include "civ-sim/sim_bcd.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tavirex::civsim {
namespace {

using Bytes = std::span<const std::uint8_t>;

constexpr std::uint8_t kScopeCommand = 0x27;
constexpr std::uint8_t kScopeData = 0x00;
constexpr std::uint8_t kMainScope = 0x00;
constexpr std::array<std::uint32_t, 8> kHalfSpans{2'500,  5'000,   10'000,  25'000,
                                                  50'000, 100'000, 250'000, 500'000};

std::array<std::uint8_t, 1> byte(std::uint8_t value) {
    return {value};
}

// Noise with a carrier in the middle that drifts a little from sweep to sweep.
std::vector<std::uint8_t> carrier_points(const ScopeGeometry& scope, std::uint32_t sweep) {
    std::vector<std::uint8_t> points(scope.points);
    const double phase = static_cast<double>(sweep) * 0.37;
    const double scale = scope.max_amplitude / 160.0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const double x = static_cast<double>(i);
        const double noise = 20.0 + 8.0 * std::sin(x * 0.9 + phase) + 5.0 * std::sin(x * 0.23 - phase);
        const double centre = x - static_cast<double>(points.size()) / 2.0;
        const double carrier = 110.0 * std::exp(-(centre * centre) / 18.0);
        points[i] =
            static_cast<std::uint8_t>(std::clamp((noise + carrier) * scale, 0.0, 1.0 * scope.max_amplitude));
    }
    return points;
}

// A still picture: a low floor, with the middle fortieth and the last twentieth of the points at three
// quarters of full scale (high, yet drawn inside the trace whatever its scale).
std::vector<std::uint8_t> edge_points(const ScopeGeometry& scope) {
    std::vector<std::uint8_t> points(scope.points, 10);
    const auto high = static_cast<std::uint8_t>(scope.max_amplitude * 3 / 4);
    const std::size_t middle = points.size() / 2, half_width = points.size() / 80;
    for (std::size_t i = middle - half_width; i <= middle + half_width; ++i)
        points[i] = high;
    std::fill(points.end() - static_cast<std::ptrdiff_t>(points.size() / 20), points.end(), high);
    return points;
}

} // namespace

std::vector<CivFrame> EmulatedRadio::tick(Instant now) {
    std::vector<CivFrame> out;
    if (state_.booting && now >= boot_done_) {
        state_.booting = false;
        out.push_back(ok());
    }
    const bool streaming = state_.powered && !state_.booting && state_.scope_display && state_.scope_output;
    if (!streaming || config_.scope_rate_hz <= 0 || !sheet_.scope) {
        sweeping_ = false;
        return out;
    }
    if (!sweeping_) {
        sweeping_ = true;
        next_sweep_ = now;
    }
    if (now >= next_sweep_) {
        auto sweep = scope_sweep();
        out.insert(out.end(), std::make_move_iterator(sweep.begin()), std::make_move_iterator(sweep.end()));
        // After a stall the sweeps resume at the rate instead of catching up in a burst.
        next_sweep_ = std::max(next_sweep_ + sweep_period(), now);
    }
    return out;
}

Duration EmulatedRadio::sweep_period() const {
    return std::chrono::duration_cast<Duration>(std::chrono::duration<double>(1.0 / config_.scope_rate_hz));
}

std::vector<std::uint8_t> EmulatedRadio::sweep_points() {
    const ScopeGeometry& scope = *sheet_.scope;
    if (config_.scope_pattern == ScopePattern::Edges) return edge_points(scope);
    return carrier_points(scope, sweep_count_++);
}

// A header frame (sequence 01: scope mode, centre, half span, over-range flag), then the points in frames of
// the model's size, each with its sequence and the sweep's last sequence in BCD.
std::vector<CivFrame> EmulatedRadio::scope_sweep() {
    const ScopeGeometry& scope = *sheet_.scope;
    const auto points = sweep_points();
    const std::uint8_t total = to_bcd(scope.sequences());
    std::vector<CivFrame> frames;
    frames.reserve(scope.sequences());

    std::vector<std::uint8_t> header{kMainScope, 0x01, total, state_.scope_fixed};
    const auto centre = frequency_field(state_.frequency());
    const auto half = frequency_field(state_.scope_half_span_hz);
    header.insert(header.end(), centre.begin(), centre.end());
    header.insert(header.end(), half.begin(), half.end());
    header.push_back(0x00); // not over range
    frames.push_back(reply(kScopeCommand, kScopeData, header));

    for (std::size_t offset = 0, sequence = 2; offset < points.size();
         offset += scope.points_per_frame, ++sequence) {
        const std::size_t count = std::min<std::size_t>(scope.points_per_frame, points.size() - offset);
        std::vector<std::uint8_t> data{kMainScope, to_bcd(sequence), total};
        data.insert(data.end(), points.begin() + static_cast<std::ptrdiff_t>(offset),
                    points.begin() + static_cast<std::ptrdiff_t>(offset + count));
        frames.push_back(reply(kScopeCommand, kScopeData, data));
    }
    return frames;
}

// Every scope command names its scope first (00 main, 01 sub where the radio has two) but 27 10/11, which
// are the whole scope's switches. Both scopes share one setting here.
std::optional<CivFrame> EmulatedRadio::handle_scope(std::uint8_t sub, Bytes rest) {
    auto on_off = [&](bool& flag) -> std::optional<CivFrame> {
        if (rest.empty()) return reply(0x27, sub, byte(flag ? 1 : 0));
        if (rest.size() != 1 || rest[0] > 1) return std::nullopt;
        flag = rest[0] == 1;
        return ok();
    };
    if (sub == 0x10) return on_off(state_.scope_display);
    if (sub == 0x11) return on_off(state_.scope_output);
    if (sub != 0x14 && sub != 0x15) return std::nullopt;
    // A read or set without its scope byte is not a command the radio knows.
    if (rest.empty() || rest[0] > (sheet_.scope->two_receivers ? 1 : 0)) return std::nullopt;
    const std::uint8_t which = rest[0];
    const Bytes value = rest.subspan(1);
    if (sub == 0x14) {
        if (value.empty()) return reply(0x27, sub, std::array<std::uint8_t, 2>{which, state_.scope_fixed});
        if (value.size() != 1 || value[0] > 1) return std::nullopt;
        state_.scope_fixed = value[0];
        return ok();
    }
    if (value.empty()) {
        const auto field = frequency_field(state_.scope_half_span_hz);
        const std::array<std::uint8_t, 6> data{which, field[0], field[1], field[2], field[3], field[4]};
        return reply(0x27, sub, data);
    }
    const auto half = value.size() == 5 ? frequency_of(value.first<5>()) : std::nullopt;
    if (!half || !holds_span(*half)) return std::nullopt;
    state_.scope_half_span_hz = static_cast<std::uint32_t>(*half);
    return ok();
}

bool EmulatedRadio::holds_span(std::uint64_t half_span_hz) {
    return std::find(kHalfSpans.begin(), kHalfSpans.end(), half_span_hz) != kHalfSpans.end();
}

} // namespace tavirex::civsim
