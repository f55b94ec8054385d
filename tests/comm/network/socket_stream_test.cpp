// A peer that stops reading for a while loses nothing; only a full send buffer fails.

#include "comm/network/socket_stream.h"
#include "network_test_support.h"

namespace tavirex {
namespace {

using namespace std::chrono_literals;

TEST(SocketStream, AStalledPeerGetsEverythingInOrderOnceItReadsAgain) {
    auto listener = TcpListener::bind(*parse_socket_address("127.0.0.1:0"));
    ASSERT_TRUE(listener.ok());
    auto reader = TcpStream::connect(listener->local_address(), 2000ms);
    ASSERT_TRUE(reader.ok());
    std::optional<TcpStream> accepted;
    ASSERT_TRUE(test::eventually(
        [&] {
            auto a = listener->accept();
            if (a.ok() && a->has_value()) accepted.emplace(std::move((*a)->stream));
            return accepted.has_value();
        },
        2s));
    ASSERT_TRUE(accepted->set_send_buffer(4096).ok());
    SocketStream writer(std::move(*accepted), 64 * 1024);

    // Blocks of 1 kB, numbered, until the kernel's buffers are full and the stream holds some.
    std::vector<std::uint8_t> sent;
    std::uint8_t block_number = 0;
    auto write_block = [&] {
        std::vector<std::uint8_t> block(1024, block_number++);
        const Status written = writer.write_all(block);
        if (written) sent.insert(sent.end(), block.begin(), block.end());
        return written;
    };
    while (writer.pending_bytes() == 0)
        ASSERT_TRUE(write_block().ok());
    // Well below the cap: every write is taken.
    for (int i = 0; i < 32; ++i)
        ASSERT_TRUE(write_block().ok());
    EXPECT_GT(writer.pending_bytes(), 32u * 1024);
    // Past the cap the write fails, and what was kept is intact.
    Status overflow;
    for (int i = 0; i < 40 && overflow.ok(); ++i)
        overflow = write_block();
    ASSERT_FALSE(overflow.ok());
    EXPECT_EQ(overflow.error(), kSendBufferFullError);
    EXPECT_LE(writer.pending_bytes(), 64u * 1024);

    // The peer reads again; the writer's later passes push out the rest.
    std::vector<std::uint8_t> got;
    std::array<std::uint8_t, 8192> chunk{};
    const Instant end = SteadyClock::now() + 5s;
    while (got.size() < sent.size() && SteadyClock::now() < end) {
        ASSERT_TRUE(writer.drain().ok());
        const SocketRead r = reader->receive(chunk, 10ms);
        if (r.outcome == SocketReadOutcome::Data)
            got.insert(got.end(), chunk.begin(), chunk.begin() + r.count);
    }
    EXPECT_EQ(writer.pending_bytes(), 0u);
    EXPECT_EQ(got, sent);
}

} // namespace
} // namespace tavirex
