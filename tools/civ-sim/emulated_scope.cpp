// The radio's spectrum scope: its switches and span over CI-V, and the sweeps it sends while they are on.

#include "civ-sim/emulated_radio.h"
#include "comm/civ_codec.h"
#include "comm/radio_reply_frames.h"
#include "comm/scope_assembly.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tavirex::civsim {
namespace {

using Bytes = std::span<const std::uint8_t>;

constexpr std::array<std::uint32_t, 8> kHalfSpans{2'500,  5'000,   10'000,  25'000,
                                                  50'000, 100'000, 250'000, 500'000};

std::array<std::uint8_t, 1> byte(std::uint8_t value) {
    return {value};
}

} // namespace

std::vector<CivFrame> EmulatedRadio::tick(Instant now) {
    std::vector<CivFrame> out;
    if (state_.booting && now >= boot_done_) {
        state_.booting = false;
        out.push_back(ok());
    }
    const bool streaming = state_.powered && !state_.booting && state_.scope_display && state_.scope_output;
    if (!streaming || config_.scope_rate_hz <= 0) {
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

std::vector<CivFrame> EmulatedRadio::scope_sweep() {
    std::array<std::uint8_t, kScopeLinePoints> points{};
    const double phase = static_cast<double>(sweep_count_++) * 0.37;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const double x = static_cast<double>(i);
        const double noise = 20.0 + 8.0 * std::sin(x * 0.9 + phase) + 5.0 * std::sin(x * 0.23 - phase);
        const double centre = x - static_cast<double>(points.size()) / 2.0;
        const double carrier = 110.0 * std::exp(-(centre * centre) / 18.0);
        points[i] = static_cast<std::uint8_t>(std::clamp(noise + carrier, 0.0, 160.0));
    }
    ScopeSweep sweep;
    sweep.radio_address = address_;
    sweep.centre_hz = state_.frequency();
    sweep.half_span_hz = state_.scope_half_span_hz;
    sweep.scope_mode = state_.scope_fixed;
    return build_scope_sweep(sweep, points);
}

std::optional<CivFrame> EmulatedRadio::handle_scope(std::uint8_t sub, Bytes rest) {
    auto on_off = [&](bool& flag) -> std::optional<CivFrame> {
        if (rest.empty()) return reply(0x27, sub, byte(static_cast<std::uint8_t>(flag ? 1 : 0)));
        if (rest.size() != 1 || rest[0] > 1) return std::nullopt;
        flag = rest[0] == 1;
        return ok();
    };
    switch (sub) {
    case 0x10:
        return on_off(state_.scope_display);
    case 0x11:
        return on_off(state_.scope_output);
    case 0x14:
        if (rest.size() == 1) return reply(0x27, sub, std::array<std::uint8_t, 2>{0x00, state_.scope_fixed});
        if (rest.size() != 2 || rest[1] > 1) return std::nullopt;
        state_.scope_fixed = rest[1];
        return ok();
    case 0x15: {
        if (rest.size() <= 1) {
            const auto field = frequency_to_bcd(state_.scope_half_span_hz);
            const std::array<std::uint8_t, 6> data{0x00, field[0], field[1], field[2], field[3], field[4]};
            return reply(0x27, sub, data);
        }
        if (rest.size() != 6) return std::nullopt;
        const auto half = static_cast<std::uint32_t>(bcd_to_frequency(rest.subspan(1).first<5>()));
        if (std::find(kHalfSpans.begin(), kHalfSpans.end(), half) == kHalfSpans.end()) return std::nullopt;
        state_.scope_half_span_hz = half;
        return ok();
    }
    default:
        return std::nullopt;
    }
}

} // namespace tavirex::civsim
