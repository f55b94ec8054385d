// Who may connect to the server, and when the server unkeys the transmitter for its client.

#include "comm/civ_test_support.h"
#include "comm/network/keying_watch.h"
#include "comm/network/peer_allow_list.h"

#include <gtest/gtest.h>

namespace tavirex {
namespace {

using namespace std::chrono_literals;
using test::hex;

SocketAddress peer(const char* text) {
    auto parsed = parse_socket_address(text);
    EXPECT_TRUE(parsed.ok()) << text;
    return *parsed;
}

TEST(PeerAllowList, TheDefaultTakesOnlyThisPcAndTheLocalNetworks) {
    const PeerAllowList list = parse_peer_allow_list(kDefaultAllowedPeers);
    EXPECT_TRUE(list.unreadable.empty());
    struct Case {
        const char* peer;
        bool allowed;
    };
    const Case cases[] = {
        {"127.0.0.1:1", true},         {"127.9.9.9:1", true},      {"10.200.0.1:1", true},
        {"172.16.0.1:1", true},        {"172.31.255.255:1", true}, {"172.32.0.1:1", false},
        {"192.168.1.5:1", true},       {"192.169.1.5:1", false},   {"169.254.10.1:1", true},
        {"100.64.0.1:1", true},        {"100.127.255.1:1", true},  {"100.128.0.1:1", false},
        {"8.8.8.8:1", false},          {"[::1]:1", true},          {"[fd12:3456::1]:1", true},
        {"[fe80::1]:1", true},         {"[2001:db8::1]:1", false}, {"[::ffff:192.168.1.5]:1", true},
        {"[::ffff:8.8.8.8]:1", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(list.allows(peer(c.peer)), c.allowed) << c.peer;
}

TEST(PeerAllowList, TheSettingNarrowsOrWidensItAndBadEntriesAllowNobody) {
    const PeerAllowList only_loopback = parse_peer_allow_list("127.0.0.1");
    EXPECT_TRUE(only_loopback.allows(peer("127.0.0.1:5")));
    EXPECT_FALSE(only_loopback.allows(peer("127.0.0.2:5")));
    EXPECT_FALSE(only_loopback.allows(peer("192.168.1.5:5")));

    const PeerAllowList wide = parse_peer_allow_list("0.0.0.0/0; ::/0");
    EXPECT_TRUE(wide.allows(peer("8.8.8.8:5")));
    EXPECT_TRUE(wide.allows(peer("[2001:db8::1]:5")));

    const PeerAllowList typo = parse_peer_allow_list("192.168.1.0/24 10.0.0.0/33 salut");
    EXPECT_EQ(typo.unreadable, (std::vector<std::string>{"10.0.0.0/33", "salut"}));
    EXPECT_TRUE(typo.allows(peer("192.168.1.7:5")));
    EXPECT_FALSE(typo.allows(peer("10.0.0.1:5")));

    EXPECT_TRUE(parse_peer_allow_list("  ").allows(peer("192.168.1.5:5"))); // blank: the default
}

// The key sets of one source, from any controller address; queries, other radios' frames, the radio's own
// frames and a frame cut in two do not fool it; while keys are refused the PTT ons are taken out, and only
// they.
TEST(KeyingWatch, FollowsASourcesTransmitSetsFromAnyControllerAndCanTakeTheKeysOut) {
    ManualClock clock;
    KeyingWatch watch(0x94);
    struct Step {
        const char* bytes;
        std::optional<bool> key;
        const char* without_keys_on; // when a PTT on is among the frames
    };
    const Step steps[] = {
        {"FE FE 94 E0 1C 00 FD", std::nullopt, nullptr},          // a transmit-state query
        {"FE FE 94 E0 1C 00 01 FD", true, ""},                    // keyed
        {"FE FE 94 E1 1C 00 01 FD", true, ""},                    // keyed from E1
        {"FE FE 94 E0 15 02 FD FE FE 94", std::nullopt, nullptr}, // a meter query, then half a frame
        {"E0 1C 00 00 FD", false, nullptr},                       // the rest: unkeyed
        {"FE FE 94 E1 1C 00 01", std::nullopt, nullptr},          // a key cut before its end
        {"FD FE FE 94 E0 03 FD", true, "FE FE 94 E0 03 FD"},      // its end, then a query
        {"FE FE 98 E0 1C 00 01 FD", std::nullopt, nullptr},       // another radio
        {"FE FE 94 94 1C 00 01 FD", std::nullopt, nullptr},       // the radio's own frame
        {"FE FE 94 E0 1C 01 01 FD", std::nullopt, nullptr},       // the tuner
        {"FE FE 94 E0 03 FD FE FE 94 7E 1C 00 01 FD", true, "FE FE 94 E0 03 FD"}, // a query, then a key
    };
    for (const auto& s : steps) {
        const WatchedBytes got = watch.take(hex(s.bytes), clock.now());
        EXPECT_EQ(got.key, s.key) << s.bytes;
        EXPECT_EQ(got.key_on, s.without_keys_on != nullptr) << s.bytes;
        if (s.without_keys_on) {
            EXPECT_EQ(got.without_keys_on, hex(s.without_keys_on)) << s.bytes;
        }
    }
    clock.advance(2999ms);
    EXPECT_FALSE(watch.silent(clock.now()));
    (void)watch.take(hex("FE FE 94 E0 15 11 FD"), clock.now()); // a poll: the source lives
    clock.advance(2999ms);
    EXPECT_FALSE(watch.silent(clock.now()));
    clock.advance(1ms);
    EXPECT_TRUE(watch.silent(clock.now()));
    EXPECT_EQ(unkey_frame(0x94), hex("FE FE 94 E0 1C 00 00 FD"));
}

} // namespace
} // namespace tavirex
