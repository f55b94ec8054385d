// Which side of the Server mode's hub gets each frame the radio sends.

#include "comm/network/reply_router.h"
#include "network_test_support.h"

#include <gtest/gtest.h>

namespace tavirex {
namespace {

using namespace std::chrono_literals;
using test::hex;

// Two CAT programs, each a source distinct from the network client, so that a frame routed to the
// wrong asker shows up.
constexpr RequestSource kCat1 = kClientSource + 1;
constexpr RequestSource kCat2 = kClientSource + 2;

// One event on the bus. A request is only fed to the router; a frame from the radio is routed and
// compared with `routed_to` and `everyone`. `source` is not read for the radio's frames, which
// carry 0.
struct Step {
    bool request; // true: `source` writes `frame`; false: the radio sends it
    RequestSource source;
    const char* frame;
    // Counted from the start of the case, not from the previous step.
    milliseconds at;
    std::optional<RequestSource> routed_to{}; // the radio's frame: to whom (none: nobody)
    bool everyone = false;
};

struct Case {
    const char* name;
    std::vector<Step> steps;
};

TEST(ReplyRouter, EachFrameOfTheRadioGoesToWhoAskedForItOrToEveryone) {
    const std::vector<Case> cases{
        {"a transceive report goes to everyone",
         {{true, kCat1, "FE FE 94 E0 03 FD", 0ms},
          {false, 0, "FE FE 00 94 00 00 50 07 14 00 FD", 1ms, {}, true}}},
        {"answers follow the order of the requests",
         {{true, kClientSource, "FE FE 94 E0 03 FD", 0ms},
          {true, kCat1, "FE FE 94 E0 03 FD", 1ms},
          {true, kCat2, "FE FE 94 E0 04 FD", 2ms},
          {false, 0, "FE FE E0 94 03 00 40 07 14 00 FD", 3ms, kClientSource},
          {false, 0, "FE FE E0 94 03 00 40 07 14 00 FD", 4ms, kCat1},
          {false, 0, "FE FE E0 94 04 01 01 FD", 5ms, kCat2}}},
        {"a request the radio passed over is dropped, not answered by a later reply",
         {{true, kClientSource, "FE FE 94 E0 03 FD", 0ms},
          {true, kCat1, "FE FE 94 E0 25 00 FD", 1ms},
          {false, 0, "FE FE E0 94 25 00 00 40 07 14 00 FD", 2ms, kCat1},
          {false, 0, "FE FE E0 94 03 00 40 07 14 00 FD", 3ms}}},
        {"the sub-command tells apart two reads of one command",
         {{true, kClientSource, "FE FE 94 E0 25 01 FD", 0ms},
          {true, kCat1, "FE FE 94 E0 25 00 FD", 1ms},
          {false, 0, "FE FE E0 94 25 00 00 40 07 14 00 FD", 2ms, kCat1},
          {true, kCat2, "FE FE 94 E0 1A 05 00 60 FD", 3ms},
          {false, 0, "FE FE E0 94 1A 06 00 00 FD", 4ms},
          {false, 0, "FE FE E0 94 1A 05 00 60 01 28 FD", 5ms, kCat2}}},
        {"FB and FA answer a set or a read alike",
         {{true, kCat2, "FE FE 94 E0 05 00 00 50 07 00 FD", 0ms},
          {true, kClientSource, "FE FE 94 E0 15 02 FD", 1ms},
          {false, 0, "FE FE E0 94 FB FD", 2ms, kCat2},
          {false, 0, "FE FE E0 94 FA FD", 3ms, kClientSource}}},
        {"the bus echo of a request goes back to its writer, each echo once",
         {{true, kCat1, "FE FE 94 E0 03 FD", 0ms},
          {true, kClientSource, "FE FE 94 E0 03 FD", 1ms},
          {false, 0, "FE FE 94 E0 03 FD", 2ms, kCat1},
          {false, 0, "FE FE E0 94 03 00 40 07 14 00 FD", 3ms, kCat1},
          {false, 0, "FE FE 94 E0 03 FD", 4ms, kClientSource},
          {false, 0, "FE FE E0 94 03 00 40 07 14 00 FD", 5ms, kClientSource}}},
        {"an answer to another controller address or to nobody waiting goes to nobody",
         {{true, kCat1, "FE FE 94 E1 03 FD", 0ms},
          {false, 0, "FE FE E0 94 03 00 40 07 14 00 FD", 1ms},
          {false, 0, "FE FE E1 94 03 00 40 07 14 00 FD", 2ms, kCat1}}},
        {"a request left unanswered for a second is given up",
         {{true, kCat1, "FE FE 94 E0 03 FD", 0ms}, {false, 0, "FE FE E0 94 03 00 40 07 14 00 FD", 1000ms}}},
        {"noise and a wake-up run ahead of a frame do not hide it",
         {{true, kCat2, "FE FE FE FE 94 E0 19 00 FD", 0ms},
          {false, 0, "FE FE FE FE E0 94 19 00 94 FD", 1ms, kCat2}}},
    };
    for (const Case& c : cases) {
        // A new router for each case, so no waiting request leaks into the next one.
        ReplyRouter router(0x94);
        // Time is passed in by hand, so the expiry case needs no sleep.
        const Instant start{};
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const Step& s = c.steps[i];
            const auto frame = hex(s.frame);
            if (s.request) {
                router.requested(frame, s.source, start + s.at);
                continue;
            }
            const ReplyRoute route = router.route(frame, start + s.at);
            EXPECT_EQ(route.everyone, s.everyone) << c.name << ", step " << i;
            EXPECT_EQ(route.source, s.routed_to) << c.name << ", step " << i;
        }
    }
}

TEST(ReplyRouter, AFloodOfUnansweredRequestsStaysBounded) {
    ReplyRouter router(0x94);
    // i / 100 puts 100 requests in each millisecond, the last at 99 ms. None reaches the
    // one-second expiry, so only the cap on waiting requests can keep the count down.
    for (int i = 0; i < 10'000; ++i)
        router.requested(hex("FE FE 94 E0 03 FD"), kCat1, Instant{} + milliseconds(i / 100));
    EXPECT_LE(router.waiting(), kRequestsWaitingLimit);
}

} // namespace
} // namespace tavirex
