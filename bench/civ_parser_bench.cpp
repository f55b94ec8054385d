// Throughput of the CI-V reply parser over a long stream like the one an IC-7300 sends with its scope on:
// sweeps of 11 frames interleaved with meter, transmit-state and status replies and the echoes of our own
// polls, read in chunks the size of the link's reads. The serial line carries at most 11,520 bytes/s; the
// "line_rate_x" counter says how many such lines one core could parse.

#include "comm/civ_codec.h"
#include "comm/civ_frame.h"
#include "comm/civ_parser.h"
#include "comm/radio_reply_frames.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <vector>

namespace tavirex {
namespace {

constexpr std::uint8_t kRadio = 0x94;
constexpr double kSerialLineBytesPerSecond = 11'520.0;

void append(std::vector<std::uint8_t>& stream, const std::vector<std::uint8_t>& bytes) {
    stream.insert(stream.end(), bytes.begin(), bytes.end());
}

// Per sweep: its ScopeSpan and ScopeLine, a Meter and a TxState; every fourth sweep also a Frequency.
std::size_t expected_events(std::size_t sweeps) {
    return sweeps * 4 + (sweeps + 3) / 4;
}

std::vector<std::uint8_t> recorded_session(std::size_t sweeps) {
    std::vector<std::uint8_t> stream;
    std::vector<std::uint8_t> points(kScopeLinePoints);
    const std::uint8_t meter_value[2] = {0x01, 0x20};
    for (std::size_t s = 0; s < sweeps; ++s) {
        for (std::size_t i = 0; i < points.size(); ++i)
            points[i] = static_cast<std::uint8_t>((i * 13 + s * 7) % 0xA1);
        for (const auto& frame : build_scope_sweep({.radio_address = kRadio}, points))
            append(stream, frame);
        // Our own polls come back as echoes on the CI-V bus, each followed by the radio's answer.
        append(stream, build_civ_frame(kRadio, 0x15, 0x02));
        append(stream, build_radio_frame(kRadio, kControllerAddress, 0x15, 0x02, meter_value));
        append(stream, build_civ_frame(kRadio, 0x1C, 0x00));
        append(stream,
               build_radio_frame(kRadio, kControllerAddress, 0x1C, 0x00, std::vector<std::uint8_t>{0x00}));
        if (s % 4 == 0) {
            append(stream, frequency_query_frame(kRadio));
            append(stream, frequency_reply_frame(kRadio, 14'074'000 + s * 10));
            append(stream, build_radio_frame(kRadio, kControllerAddress, 0xFB, std::nullopt));
        }
    }
    return stream;
}

void BM_ParseCivReplies(benchmark::State& state) {
    constexpr std::size_t kSweeps = 400;
    const auto stream = recorded_session(kSweeps);
    const auto chunk = static_cast<std::size_t>(state.range(0));
    const CivReplyContext context;
    std::size_t events = 0;
    for (auto _ : state) {
        CivReceiveBuffers buffers;
        RememberedLinkState remembered;
        LinkActivity activity;
        const EventBroadcaster broadcast = [&](RadioEvent event) {
            benchmark::DoNotOptimize(event);
            ++events;
        };
        for (std::size_t at = 0; at < stream.size(); at += chunk) {
            const auto n = std::min(chunk, stream.size() - at);
            buffers.append(std::span(stream).subspan(at, n));
            if (buffers.pending.size() >= 2)
                parse_civ_replies(buffers, context, remembered, activity, Instant{}, broadcast);
        }
    }
    // A parser that dropped frames would look fast: the run only counts if every reply came out.
    if (events != expected_events(kSweeps) * static_cast<std::size_t>(state.iterations())) {
        state.SkipWithError("the parser did not report every reply of the stream");
        return;
    }
    const auto bytes = static_cast<double>(stream.size()) * static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
    state.counters["line_rate_x"] =
        benchmark::Counter(bytes / kSerialLineBytesPerSecond, benchmark::Counter::kIsRate);
    state.counters["events"] = benchmark::Counter(static_cast<double>(events), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_ParseCivReplies)->Arg(1024)->Arg(64)->Arg(7);

} // namespace
} // namespace tavirex
