#include "gui/windows/main_bar/proxy_port_notice.h"

#include <gtest/gtest.h>

namespace tavirex {
namespace {

TEST(ProxyPortNotice, NamesThePortsDown) {
    EXPECT_EQ(proxy_port_notice({}), "");
    EXPECT_EQ(proxy_port_notice({"/dev/pts/7"}), "Port CAT /dev/pts/7 perdu");
    EXPECT_EQ(proxy_port_notice({"COM8", "COM9"}), "Ports CAT COM8, COM9 perdus");
}

// The notice follows the link's own list: after the status while a port is down, gone once it is back and
// with the connection.
TEST(ProxyPortNotice, FollowsTheLinksPorts) {
    AppState state;
    auto health = std::make_shared<ProxyPortHealth>(nullptr, std::make_shared<RecordingConsole>());
    state.link.connected = true;
    state.link.proxy_health = health;
    const StatusLine line{"ONLINE", Rgba8{0, 255, 0, 255}};
    EXPECT_EQ(with_proxy_port_notice(line, state).text, "ONLINE");
    health->lost("/dev/pts/7", "Input/output error");
    EXPECT_EQ(with_proxy_port_notice(line, state).text, "ONLINE — Port CAT /dev/pts/7 perdu");
    EXPECT_EQ(with_proxy_port_notice(line, state).colour, line.colour);
    health->back("/dev/pts/7");
    EXPECT_EQ(with_proxy_port_notice(line, state).text, "ONLINE");
    health->lost("/dev/pts/7", "Input/output error");
    state.link.connected = false;
    EXPECT_EQ(with_proxy_port_notice(line, state).text, "ONLINE");
}

} // namespace
} // namespace tavirex
