/*
 * Checks how received bytes are buffered and cut into CI-V frames before they become events. Tests
 * push bytes into a ParserHarness, which parses once at least two bytes wait, then inspect what
 * stays pending and which events came out. The first tests pin the limits on unfinished frames,
 * noise and preamble runs. The last one parses a mixed session in one piece as the reference, then
 * requires the same events from random fragments, with a new harness for each round.
 */
#include "civ_test_support.h"
#include "comm/civ_stream.h"
#include "comm/radio_reply_frames.h"

#include <gtest/gtest.h>
#include <random>

namespace tavirex {
namespace {

using test::hex;

// The padding runs from 00 to 7F, so it can hold neither an FD that would end the frame nor an FE
// that would look like a new preamble.
std::vector<std::uint8_t> unterminated(std::size_t size) {
    auto bytes = hex("FE FE E0 94 27 00");
    while (bytes.size() < size)
        bytes.push_back(static_cast<std::uint8_t>(bytes.size() % 0x80));
    return bytes;
}

TEST(ReceiveBuffer, AnUnfinishedFrameWaitsUpTo1024Bytes) {
    for (const std::size_t size : {1'000u, 1'024u}) {
        test::ParserHarness parser;
        const auto bytes = unterminated(size);
        parser.feed(bytes);
        EXPECT_EQ(parser.buffers.pending, bytes) << size;
    }
}

TEST(ReceiveBuffer, AnUnfinishedFrameOver1024BytesLosesItsFirstFe) {
    for (const std::size_t size : {1'025u, 1'100u}) {
        test::ParserHarness parser;
        const auto bytes = unterminated(size);
        parser.feed(bytes);
        // One byte goes, whatever the excess: 1,025 bytes leave 1,024 and 1,100 leave 1,099, still
        // over the limit. What remains starts with a lone FE before E0, so it no longer opens with
        // a preamble.
        EXPECT_EQ(parser.buffers.pending, std::vector<std::uint8_t>(bytes.begin() + 1, bytes.end())) << size;
        EXPECT_EQ(parser.buffers.pending.front(), 0xFE) << size;
    }
}

TEST(ReceiveBuffer, AnUnfinishedFrameBehindNoiseLosesTheNoiseAndItsFirstFe) {
    // Everything before the preamble goes too: the search resumes at the second FE.
    test::ParserHarness parser;
    const auto frame = unterminated(1'100);
    const auto bytes = test::concat({hex("11 22 33"), frame});
    parser.feed(bytes);
    EXPECT_EQ(parser.buffers.pending, std::vector<std::uint8_t>(frame.begin() + 1, frame.end()));
}

TEST(ReceiveBuffer, BytesWithoutAnyPreambleAreCappedKeepingTheNewest) {
    test::ParserHarness parser;
    std::vector<std::uint8_t> noise;
    // Values stop at EF, so neither FE nor FD occurs in these 5,000 bytes.
    for (int i = 0; i < 5'000; ++i)
        noise.push_back(static_cast<std::uint8_t>(i % 0xF0));
    noise.push_back(0xFE); // may start the next preamble
    for (std::size_t at = 0; at < noise.size(); at += 1'000) {
        const auto end = std::min(noise.size(), at + 1'000);
        parser.feed(std::span(noise).subspan(at, end - at));
        EXPECT_LE(parser.buffers.pending.size(), kReceiveBytesKept);
    }
    EXPECT_EQ(parser.buffers.pending.back(), 0xFE);
    // Joined to the FE kept from the noise, these bytes make a whole split report; had the cap
    // dropped the newest byte, the preamble would be one FE short.
    parser.feed(hex("FE E0 94 0F 01 FD"));
    EXPECT_EQ(parser.events, (std::vector{on_off_event(RadioEventKind::Split, true)}));
}

TEST(ReceiveBuffer, ShortNoiseIsKeptWhole) {
    test::ParserHarness parser;
    parser.feed(hex("01 02 03 FE"));
    EXPECT_EQ(parser.buffers.pending, hex("01 02 03 FE"));
}

TEST(ReceiveBuffer, AnEndlessRunOfPreambleBytesStaysBounded) {
    test::ParserHarness parser;
    const std::vector<std::uint8_t> chunk(1'024, 0xFE);
    for (int pass = 0; pass < 50; ++pass) {
        parser.feed(chunk);
        EXPECT_LE(parser.buffers.pending.size(), kReceiveBufferCeiling);
    }
    // Once the run ends, a real frame still gets through.
    parser.feed(hex("FD FE FE E0 94 07 01 FD"));
    EXPECT_EQ(parser.events, (std::vector{active_vfo_event(1)}));
}

TEST(ReceiveBuffer, ParsingIsLeftToTheCallerBelowTwoBytes) {
    std::vector<std::uint8_t> one{0xFE};
    CivFrameCutter cutter(one);
    EXPECT_FALSE(cutter.next());
    cutter.finish();
    EXPECT_EQ(one, hex("FE"));
}

// A recorded-like session: replies, transceive reports, echoes of our own frames, acknowledgements, noise and
// two scope sweeps, so fragment boundaries fall everywhere.
std::vector<std::uint8_t> session_stream() {
    // The values are multiples of 7 that wrap after 154 (i = 22 gives 154, i = 23 gives 0), so no
    // point can be mistaken for FE or FD.
    std::vector<std::uint8_t> points(475);
    for (std::size_t i = 0; i < points.size(); ++i)
        points[i] = static_cast<std::uint8_t>((i * 7) % 0xA1);
    std::vector<std::uint8_t> stream = hex("00 11 22");
    const auto add = [&](const std::vector<std::uint8_t>& bytes) {
        stream.insert(stream.end(), bytes.begin(), bytes.end());
    };
    add(hex("FE FE 94 E0 03 FD"));
    add(frequency_reply_frame(0x94, 14'074'000));
    add(hex("FE FE E0 94 04 01 01 03 FD FE FE E0 94 15 02 01 20 FD FE FE E0 94 FB FD"));
    for (const auto& frame : build_scope_sweep({}, points))
        add(frame);
    add(hex("33 44 FE FE E0 94 1C 00 01 FD FE FE E0 98 0F 01 FD"));
    add(hex("FE FE E0 94 14 01 01 28 FD FE FE E0 94 1A 05 00 60 00 50 FD"));
    for (const auto& frame : build_scope_sweep({.half_span_hz = 250'000}, points))
        add(frame);
    add(hex("FE FE 00 94 00 00 00 10 07 00 FD FE FE E0 94 27 15 00 00 00 01 00 00 FD"));
    return stream;
}

std::vector<RadioEvent> parse_in_fragments(const std::vector<std::uint8_t>& stream, std::mt19937& random,
                                           std::size_t max_fragment) {
    test::ParserHarness parser;
    std::uniform_int_distribution<std::size_t> size(1, max_fragment);
    for (std::size_t at = 0; at < stream.size();) {
        const auto n = std::min(size(random), stream.size() - at);
        parser.feed(std::span(stream).subspan(at, n));
        at += n;
    }
    return parser.events;
}

TEST(ReceiveBuffer, FragmentationDoesNotChangeTheEvents) {
    const auto stream = session_stream();
    test::ParserHarness whole;
    whole.feed(stream);
    ASSERT_EQ(whole.events.size(), 13u); // an FB among them
    EXPECT_EQ(whole.events[5].kind, RadioEventKind::ScopeLine);
    // The wire carries half the span, lowest digits first: 00 00 01 00 00 is 10,000 Hz, reported
    // as 20,000.
    EXPECT_EQ(whole.events.back(), scope_span_event(20'000));

    std::mt19937 random(20240611);
    for (int round = 0; round < 200; ++round) {
        // Even rounds cut pieces of at most 8 bytes, which splits even short frames; odd rounds go
        // up to 300, which can take in several frames at once.
        const std::size_t max_fragment = round % 2 == 0 ? 8 : 300;
        ASSERT_EQ(parse_in_fragments(stream, random, max_fragment), whole.events) << "round " << round;
    }
}

} // namespace
} // namespace tavirex
