/*
 * Feeds scope frames one at a time to a reply parser and checks the events it gives and the
 * partial line it holds in its buffers. A header, sequence 01, empties that line and may report
 * the span; data frames append their points. The line goes out as one event when enough points are
 * there, 475 for the default radio, and the buffer is then empty. Most frames are built by hand
 * with odd sizes, to show that the number of points completes a line and not the sequence number.
 */
#include "civ_test_support.h"
#include "comm/radio_reply_frames.h"

#include <gtest/gtest.h>
#include <numeric>

namespace tavirex {
namespace {

using test::hex;

// Values run from 0 to 0xA0 and start again, so a lost or swapped frame changes the line. They
// also stay below 0xFD, the byte that ends a frame.
std::vector<std::uint8_t> ramp(std::size_t count) {
    std::vector<std::uint8_t> points(count);
    for (std::size_t i = 0; i < count; ++i)
        points[i] = static_cast<std::uint8_t>(i % 0xA1);
    return points;
}

// A data frame of sequence `sequence` carrying `count` points of value `value`.
std::vector<std::uint8_t> data_frame(std::uint8_t sequence, std::size_t count, std::uint8_t value = 0x20) {
    // Seven fixed bytes, the sequence as byte 7, the total as byte 8 and the points from byte 9,
    // so the frame is `count` + 10 bytes long. The count is not held to what a radio sends.
    auto frame = hex("FE FE E0 94 27 00 00");
    frame.push_back(sequence);
    frame.push_back(0x11);
    frame.insert(frame.end(), count, value);
    frame.push_back(0xFD);
    return frame;
}

TEST(ScopeSweep, ElevenFramesGiveOneLineAtTheLastFrame) {
    const auto points = ramp(475);
    // One header and ten data frames.
    const auto sweep = build_scope_sweep({}, points);
    ASSERT_EQ(sweep.size(), 11u);
    EXPECT_EQ(sweep[0].size(), 22u);
    // Sequence numbers are BCD: the eleventh frame carries 0x11, not 0x0B.
    EXPECT_EQ(sweep[10][7], 0x11);

    test::ParserHarness parser;
    for (std::size_t i = 0; i < sweep.size(); ++i) {
        parser.feed(sweep[i]);
        if (i == 0) {
            EXPECT_EQ(parser.events, (std::vector{scope_span_event(50'000)}));
        } else if (i < 10) {
            EXPECT_EQ(parser.events.size(), 1u) << "no line before the last frame, at " << i;
        }
    }
    ASSERT_EQ(parser.events.size(), 2u);
    EXPECT_EQ(parser.events[1], scope_line_event(points));
    EXPECT_TRUE(parser.buffers.scope_line.empty());
}

// After 470 points the line is still short. The next ten take it past 475, and the five beyond
// that are kept, not cut off or saved for the next line.
TEST(ScopeSweep, TheFrameThatCompletesTheLineGivesAllItsPoints) {
    test::ParserHarness parser;
    parser.feed(build_scope_sweep({}, ramp(475))[0]);
    parser.feed(data_frame(0x02, 470));
    parser.feed(data_frame(0x03, 10));
    ASSERT_EQ(parser.events.size(), 2u);
    EXPECT_EQ(parser.events[1].points.size(), 480u);
}

TEST(ScopeSweep, HeaderRestartsTheLine) {
    test::ParserHarness parser;
    parser.feed(data_frame(0x02, 300));
    parser.feed(build_scope_sweep({}, ramp(475))[0]);
    parser.feed(data_frame(0x02, 300));
    // Without the restart the two data frames would make 600 points and send a line. The one event
    // is the header's span.
    EXPECT_EQ(parser.buffers.scope_line.size(), 300u);
    EXPECT_EQ(parser.events.size(), 1u);
}

TEST(ScopeSweep, AHeaderlessSweepAddsToWhatIsThere) {
    test::ParserHarness parser;
    parser.feed(data_frame(0x10, 200));
    parser.feed(data_frame(0x0A, 200)); // raw values 02 to 11 all count, BCD or not
    EXPECT_TRUE(parser.events.empty());
    // 200 + 200 + 75 is exactly 475, enough to complete the line with no header before it.
    parser.feed(data_frame(0x11, 75));
    ASSERT_EQ(parser.events.size(), 1u);
    EXPECT_EQ(parser.events[0].points.size(), 475u);
}

TEST(ScopeSweep, OtherSequenceNumbersAreIgnored) {
    test::ParserHarness parser;
    // Each frame has more points than a whole line needs, so accepting a single one would show up
    // as an event. 0x00 and 0x12 lie just outside the range 01 to 11.
    for (std::uint8_t sequence : {0x00, 0x12, 0x20, 0x99})
        parser.feed(data_frame(sequence, 500));
    EXPECT_TRUE(parser.events.empty());
    EXPECT_TRUE(parser.buffers.scope_line.empty());
}

TEST(ScopeSweep, ShortDataFramesAddNothing) {
    test::ParserHarness parser;
    parser.feed(hex("FE FE E0 94 27 00 00 02 FD"));    // 9 bytes: no point byte at all
    parser.feed(hex("FE FE E0 94 27 00 00 02 11 FD")); // 10 bytes: nothing between byte 8 and FD
    EXPECT_TRUE(parser.buffers.scope_line.empty());
    EXPECT_TRUE(parser.events.empty());
}

// The header is built from the sweep's fields; an empty event list means that the header must not
// report a span.
struct HeaderCase {
    const char* name;
    ScopeSweep sweep;
    std::vector<RadioEvent> events;
};

// The header carries half the span and the event the whole: 2,500 Hz gives 5,000. Mode 0x04 has
// its lowest bit clear like both centre modes but is still refused, so testing that bit alone
// would not do. A half span of 30,000 gives no event even in centre mode.
TEST(ScopeSweep, HeaderReportsTheSpanOnlyInCentreModes) {
    const std::vector<HeaderCase> cases{
        {"centre", {.half_span_hz = 2'500, .scope_mode = 0x00}, {scope_span_event(5'000)}},
        {"scroll-centre", {.half_span_hz = 500'000, .scope_mode = 0x02}, {scope_span_event(1'000'000)}},
        {"fixed", {.half_span_hz = 25'000, .scope_mode = 0x01}, {}},
        {"scroll-fixed", {.half_span_hz = 25'000, .scope_mode = 0x03}, {}},
        {"another mode bit", {.half_span_hz = 25'000, .scope_mode = 0x04}, {}},
        {"unknown span", {.half_span_hz = 30'000, .scope_mode = 0x00}, {}},
    };
    for (const auto& c : cases) {
        test::ParserHarness parser;
        parser.feed(build_scope_sweep(c.sweep, ramp(475))[0]);
        EXPECT_EQ(parser.events, c.events) << c.name;
    }
}

// Headers written out byte by byte: the span needs 22 bytes and comes from bytes 16 to 18 alone.
TEST(ScopeSweep, HeaderSpanNeedsTheFullHeaderAndItsMiddleBytes) {
    // The span is BCD with the lowest digits first: byte 16 is 50 for 5,000 Hz and byte 17 is 02
    // for 20,000, so 25,000 Hz, reported as 50,000. The second case puts 99 in bytes 15 and 19,
    // which must change nothing.
    const std::vector<std::pair<const char*, std::vector<RadioEvent>>> cases{
        {"FE FE E0 94 27 00 00 01 11 00 00 00 10 14 00 00 50 02 00 00 00 FD", {scope_span_event(50'000)}},
        {"FE FE E0 94 27 00 00 01 11 00 00 00 10 14 00 99 50 02 00 99 00 FD", {scope_span_event(50'000)}},
        {"FE FE E0 94 27 00 00 01 11 00 00 00 10 14 00 00 50 02 00 00 FD", {}}, // 21 bytes
    };
    for (const auto& [frame, events] : cases) {
        test::ParserHarness parser;
        // Points left from before show that the header empties the line even when it is too short
        // to give a span.
        parser.feed(data_frame(0x02, 100));
        parser.feed(hex(frame));
        EXPECT_EQ(parser.events, events) << frame;
        EXPECT_TRUE(parser.buffers.scope_line.empty()) << frame;
    }
}

TEST(ScopeSweep, ShortHeaderOnlyRestarts) {
    test::ParserHarness parser;
    parser.feed(data_frame(0x02, 100));
    parser.feed(hex("FE FE E0 94 27 00 00 01 11 00 FD"));
    EXPECT_TRUE(parser.events.empty());
    EXPECT_TRUE(parser.buffers.scope_line.empty());
}

} // namespace
} // namespace tavirex

namespace tavirex {
namespace {

// An IC-7610 frame of receiver `receiver` (00 main, 01 sub) and sequence `sequence` of 15.
std::vector<std::uint8_t> ic7610_frame(std::uint8_t receiver, std::uint8_t sequence, std::size_t count,
                                       std::uint8_t value) {
    std::vector<std::uint8_t> frame = test::hex("FE FE E0 98 27 00");
    frame.push_back(receiver);
    frame.push_back(sequence);
    frame.push_back(0x15);
    // The header ignores `count` and `value`: its 12 bytes bring the frame to the 22 that a span
    // needs.
    if (sequence == 0x01) {
        const auto header = test::hex("00 00 00 10 07 00 00 50 02 00 00 00");
        frame.insert(frame.end(), header.begin(), header.end());
    } else {
        frame.insert(frame.end(), count, value);
    }
    frame.push_back(0xFD);
    return frame;
}

// 15 sequences, the header then 13 frames of 50 points and one of 39: one line of 689 points, the
// IC-7610's top amplitude 200 at the line's full scale; the sub receiver's frames in between are not in it.
TEST(ScopeSweep, TheIc7610sFifteenSequencesGiveOneMainLineOf689Points) {
    test::ParserHarness parser(reply_context_for(RadioModel::Ic7610, 0x98));
    // Counts in BCD: after 0x09 the step is 7, giving 0x10, so the loop runs 15 times and ends at
    // 0x16.
    for (std::uint8_t seq = 0x01; seq <= 0x15; seq = (seq & 0x0F) == 9 ? seq + 7 : seq + 1) {
        const std::size_t count = seq == 0x15 ? 39 : 50;
        // Had these points been mixed in, the line would have the wrong length or amplitudes near
        // the bottom of the scale.
        parser.feed(ic7610_frame(0x01, seq, count, 10)); // the sub scope's sweep, interleaved
        parser.feed(ic7610_frame(0x00, seq, count, seq == 0x15 ? 100 : 200));
    }
    std::vector<RadioEvent> lines;
    for (const auto& e : parser.events)
        if (e.kind == RadioEventKind::ScopeLine) lines.push_back(e);
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_EQ(lines[0].points.size(), 689u);
    EXPECT_EQ(lines[0].points.front(), kScopeLineFullScale);
    // Index 649 is the last of the 13 x 50 points sent as 200. The 39 after it were sent as 100
    // and come out at half scale.
    EXPECT_EQ(lines[0].points[649], kScopeLineFullScale);
    EXPECT_EQ(lines[0].points.back(), kScopeLineFullScale / 2);
}

// The IC-7300's geometry stays: a sweep of 475 points, amplitudes as sent.
TEST(ScopeSweep, TheIc7300sLineKeepsItsPointsAndAmplitudes) {
    const auto points = ramp(475);
    test::ParserHarness parser;
    for (const auto& frame : build_scope_sweep({}, points))
        parser.feed(frame);
    ASSERT_FALSE(parser.events.empty());
    // The header's span event comes first, so the line is the last event. Its values up to 0xA0
    // arrive unscaled, unlike the IC-7610's.
    EXPECT_EQ(parser.events.back(), scope_line_event(points));
}

} // namespace
} // namespace tavirex
