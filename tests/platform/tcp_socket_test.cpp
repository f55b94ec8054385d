// Sockets on loopback: numeric addresses only, the listener's rebind, non-blocking reads and sends, and the
// connect time-out.

#include "platform/clock.h"
#include "platform/socket_address.h"
#include "platform/tcp_socket.h"

#include <array>
#include <gtest/gtest.h>
#include <thread>

namespace tavirex {
namespace {

using namespace std::chrono_literals;

TEST(SocketAddress, ReadsNumericAddressesOnly) {
    struct Case {
        const char* text;
        const char* written; // nullptr: refused
    };
    const Case cases[] = {
        {"127.0.0.1:50005", "127.0.0.1:50005"},
        {"192.168.1.20:0", "192.168.1.20:0"},
        {"[::1]:80", "[::1]:80"},
        {"[fe80::1]:65535", "[fe80::1]:65535"},
        {"::1:80", nullptr},          // IPv6 without brackets
        {"localhost:50005", nullptr}, // names are not resolved
        {"10.1:50005", nullptr},      // the short dotted forms are not addresses here
        {"1.2.3.4:65536", nullptr},
        {"1.2.3.4:", nullptr},
        {"1.2.3.4", nullptr},
        {"1.2.3.4:5x", nullptr},
        {"", nullptr},
        {"[::1:80", nullptr},
    };
    for (const auto& c : cases) {
        // Each row must either round-trip to the text in its second column or be refused. The
        // refusal has to quote the input, so a user can see which address was wrong; for the empty
        // row that check holds trivially, since an empty string is found in any string.
        auto parsed = parse_socket_address(c.text);
        if (!c.written) {
            EXPECT_FALSE(parsed.ok()) << c.text;
            if (!parsed.ok()) {
                EXPECT_NE(parsed.error().find(c.text), std::string::npos) << parsed.error();
            }
            continue;
        }
        // ASSERT leaves the test here, so the result is not dereferenced below when it holds an
        // error.
        ASSERT_TRUE(parsed.ok()) << c.text << ": " << parsed.error();
        EXPECT_EQ(parsed->text(), c.written);
    }
}

struct Loopback : ::testing::Test {
    void SetUp() override {
        // Port 0 lets the system pick a free port; the number is read back from the bound listener
        // and kept in `port`, which outlives the listener.
        auto bound = TcpListener::bind(*parse_socket_address("127.0.0.1:0"));
        ASSERT_TRUE(bound.ok()) << bound.error();
        listener.emplace(std::move(*bound));
        port = listener->local_address().port();
        // One thread can do both ends: the system completes the handshake for a listening socket,
        // so connect returns before accept is called.
        auto connected = TcpStream::connect(*parse_socket_address(fmt_address()), 2000ms);
        ASSERT_TRUE(connected.ok()) << connected.error();
        client.emplace(std::move(*connected));
        server.emplace(accept_within(2s));
    }
    std::string fmt_address() const { return "127.0.0.1:" + std::to_string(port); }
    // Polls, because accept returns at once: a good result with an empty optional means no
    // connection is waiting yet. Running out of time throws, as there is no stream to return.
    TcpStream accept_within(Duration timeout) {
        const Instant end = SteadyClock::now() + timeout;
        while (SteadyClock::now() < end) {
            auto accepted = listener->accept();
            EXPECT_TRUE(accepted.ok());
            if (accepted.ok() && accepted->has_value()) return std::move((*accepted)->stream);
            std::this_thread::sleep_for(1ms);
        }
        throw std::runtime_error("no connection accepted");
    }
    std::optional<TcpListener> listener;
    std::optional<TcpStream> client;
    std::optional<TcpStream> server;
    std::uint16_t port = 0;
};

TEST_F(Loopback, BytesCrossBothWaysAndAnEndedStreamReadsAsClosed) {
    std::array<std::uint8_t, 16> buffer{};
    EXPECT_EQ(server->receive(buffer).outcome, SocketReadOutcome::Nothing); // no wait, nothing there
    const std::array<std::uint8_t, 3> frame{0xFE, 0x03, 0xFD};
    ASSERT_TRUE(client->send_all(frame, 1s).ok());
    // Unlike the read above, this one is given a time limit, so it can wait for the bytes to
    // arrive.
    const SocketRead got = server->receive(buffer, 1000ms);
    ASSERT_EQ(got.outcome, SocketReadOutcome::Data);
    EXPECT_EQ(got.count, 3u);
    EXPECT_EQ(server->peer_address().host_text(), "127.0.0.1");
    client.reset();
    EXPECT_EQ(server->receive(buffer, 1000ms).outcome, SocketReadOutcome::Closed);
}

TEST_F(Loopback, SendingToAPeerThatStoppedReadingWouldBlockAndToAGonePeerFailsWithoutSignal) {
    // A small send buffer makes the stream fill up sooner. The loop offers at most 200 blocks of
    // 64 KiB, 12.5 MiB, and leaves at the first send that takes nothing.
    ASSERT_TRUE(client->set_send_buffer(4096).ok());
    std::vector<std::uint8_t> block(64 * 1024, 0xAA);
    std::size_t taken = 0;
    for (int i = 0; i < 200; ++i) {
        auto sent = client->send_some(block);
        ASSERT_TRUE(sent.ok()) << sent.error();
        if (*sent == 0) break;
        taken += *sent;
    }
    EXPECT_GT(taken, 0u);
    EXPECT_EQ(*client->send_some(block), 0u); // would block: nothing taken, no error
    server.reset();
    // The peer is gone: the send fails (EPIPE or a reset) and the process is not killed by SIGPIPE.
    bool failed = false;
    // A send may still be accepted before the close is noticed, so it is retried up to 50 times,
    // 10 ms apart, about half a second.
    for (int i = 0; i < 50 && !failed; ++i) {
        failed = !client->send_some(block).ok();
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_TRUE(failed);
}

TEST_F(Loopback, TheListenerRebindsItsPortAtOnceAfterARestart) {
    // The server side closes first, so its end of the connection sits in TIME_WAIT.
    server.reset();
    std::array<std::uint8_t, 4> buffer{};
    // Seeing the close here proves the server's end went first, before the client closes its own.
    EXPECT_EQ(client->receive(buffer, 1000ms).outcome, SocketReadOutcome::Closed);
    client.reset();
    listener.reset();
    // `again` stays alive to the end of the test, which is what makes the port taken for the next
    // bind.
    auto again = TcpListener::bind(*parse_socket_address(fmt_address()));
    EXPECT_TRUE(again.ok()) << again.error();
    // A second listener on a taken port is refused with the system's text.
    auto twice = TcpListener::bind(*parse_socket_address(fmt_address()));
    ASSERT_FALSE(twice.ok());
    EXPECT_FALSE(twice.error().empty());
}

TEST(TcpConnect, ARefusedPortFailsAtOnceAndASourceAddressIsUsed) {
    auto bound = TcpListener::bind(*parse_socket_address("127.0.0.1:0"));
    ASSERT_TRUE(bound.ok());
    const auto address = bound->local_address();
    auto from_other = TcpStream::connect(address, 2000ms, *parse_socket_address("127.0.0.2:0"));
    ASSERT_TRUE(from_other.ok()) << from_other.error();
    EXPECT_EQ(from_other->local_address().host_text(), "127.0.0.2");
    const std::uint16_t port = address.port();
    // Overwriting the result destroys the listener it held, so nothing listens on the port any
    // more.
    bound = Error{"closed"};
    const Instant start = SteadyClock::now();
    auto refused = TcpStream::connect(*parse_socket_address("127.0.0.1:" + std::to_string(port)), 2000ms);
    EXPECT_FALSE(refused.ok());
    // The bound lies below the 2000 ms limit, so a connect that merely timed out would not pass as
    // a refusal.
    EXPECT_LT(SteadyClock::now() - start, 1500ms);
}

} // namespace
} // namespace tavirex
