#include "gui/theme/text_contrast.h"
#include "gui/windows/main_bar/main_bar.h"
#include "gui/windows/main_bar/proxy_port_notice.h"

#include <gtest/gtest.h>

namespace tavirex {
namespace {

// The fixture's language has no tables: the texts are their keys, their fields filled.
TEST(ProxyPortNotice, NamesThePortsDown) {
    const LanguageConfig language = default_language_config();
    EXPECT_EQ(proxy_port_notice(language, {}), "");
    EXPECT_EQ(proxy_port_notice(language, {"/dev/pts/7"}), "msg_cat_port_lost");
    EXPECT_EQ(proxy_port_notice(language, {"COM8", "COM9"}), "msg_cat_ports_lost");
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
    EXPECT_EQ(with_proxy_port_notice(line, state).text, "ONLINE — msg_cat_port_lost");
    EXPECT_EQ(with_proxy_port_notice(line, state).colour, kWarningColour) << "not the ONLINE green";
    EXPECT_GE(contrast_ratio(kWarningColour, kMainBarFill), kMinimumTextContrast);
    health->back("/dev/pts/7");
    EXPECT_EQ(with_proxy_port_notice(line, state).text, "ONLINE");
    health->lost("/dev/pts/7", "Input/output error");
    state.link.connected = false;
    EXPECT_EQ(with_proxy_port_notice(line, state).text, "ONLINE");
}

} // namespace
} // namespace tavirex
