#include "gui/windows/main_bar/main_bar.h"
#include "support/temp_working_folder.h"
#include "support/ui_fixture.h"

#include <filesystem>
#include <optional>
#include <unistd.h>

namespace tavirex {
namespace {

using Commands = std::vector<RadioCommand>;

// The bar in a working folder of its own: hiding the menu and the layout reset save the settings there.
class MainBarTest : public testing::UiFixture {
  protected:
    void SetUp() override {
        size = ImVec2(900, 45);
        UiFixture::SetUp();
        folder_.emplace();
    }
    void TearDown() override {
        folder_.reset();
        UiFixture::TearDown();
    }
    std::function<void(shell::ViewportContext&)> body() {
        return [this](shell::ViewportContext&) { main_menu_bar(state, shell); };
    }
    ImVec2 find_left(ImGuiID id) {
        const auto at = find(id, ImVec2(size.x - 2, 22), ImVec2(-3, 0), 300, body());
        EXPECT_TRUE(at) << "item not found";
        return at.value_or(ImVec2(0, 0));
    }
    Commands link_commands() {
        Commands out;
        if (started_links.empty()) return out;
        while (auto got = started_links.back().command_rx.try_recv())
            out.push_back(*got.value);
        return out;
    }

    std::optional<test_support::TempWorkingFolder> folder_;
};

TEST_F(MainBarTest, ConnectThenDisconnect) {
    click(find_left(item_id(" btn_connect ")), body());
    EXPECT_TRUE(state.link.connected);
    ASSERT_EQ(started_links.size(), 1u);
    click(find_left(item_id(" btn_disconnect ")), body());
    EXPECT_FALSE(state.link.connected);
    EXPECT_EQ(link_commands(), (Commands{make_command(RadioCommandKind::Stop)}));
}

TEST_F(MainBarTest, PowerOnIsGreyedForADisconnectedClient) {
    state.settings.connection_mode = ConnectionMode::Client;
    click(find_left(hardware_button_id("lbl_power_on")), body());
    EXPECT_FALSE(state.link.connected);
    EXPECT_EQ(state.link.reconnect_attempts, 0u);

    click(find_left(item_id(" btn_connect ")), body());
    ASSERT_TRUE(state.link.connected); // waiting for the server: now the power-on works
    click(find_left(hardware_button_id("lbl_power_on")), body());
    EXPECT_EQ(state.link.reconnect_attempts, 2u);
    EXPECT_EQ(link_commands(), (Commands{make_flag_command(RadioCommandKind::SetPower, true)}));
}

TEST_F(MainBarTest, PowerOnWhileDisconnectedConnectsFirst) {
    click(find_left(hardware_button_id("lbl_power_on")), body());
    EXPECT_TRUE(state.link.connected);
    EXPECT_EQ(state.link.reconnect_attempts, 2u);
    EXPECT_EQ(link_commands(), (Commands{make_flag_command(RadioCommandKind::SetPower, true)}));
}

TEST_F(MainBarTest, PowerOffInLocalModeWaitsThenCloses) {
    click(find_left(item_id(" btn_connect ")), body());
    state.link.synced = true;
    sleeps.clear();
    click(find_left(hardware_button_id("lbl_power_off")), body());
    EXPECT_FALSE(state.link.connected);
    ASSERT_FALSE(sleeps.empty());
    EXPECT_EQ(sleeps.front(), std::chrono::milliseconds(300));
    EXPECT_EQ(link_commands(), (Commands{make_flag_command(RadioCommandKind::SetPower, false),
                                         make_command(RadioCommandKind::Stop)}));
}

TEST_F(MainBarTest, PowerOffInServerModeKeepsTheLink) {
    state.settings.connection_mode = ConnectionMode::Server;
    click(find_left(item_id(" btn_connect ")), body());
    state.link.synced = true;
    click(find_left(hardware_button_id("lbl_power_off")), body());
    EXPECT_TRUE(state.link.connected);
    EXPECT_EQ(link_commands(), (Commands{make_flag_command(RadioCommandKind::SetPower, false)}));
}

TEST_F(MainBarTest, HidingTheMenuSavesAndShowingDoesNot) {
    const ImGuiID menu = hardware_button_id("menu_file");
    const auto at = find(menu, ImVec2(2, 22), ImVec2(3, 0), 100, body());
    ASSERT_TRUE(at);
    click(*at, body());
    EXPECT_TRUE(state.settings.shown[Window::Menu]);
    EXPECT_FALSE(std::filesystem::exists("memories.db"));
    state.ui.alive[Window::Menu] = true;
    click(*at, body());
    EXPECT_FALSE(state.settings.shown[Window::Menu]);
    EXPECT_FALSE(state.ui.alive[Window::Menu]);
    EXPECT_TRUE(std::filesystem::exists("memories.db"));
}

TEST_F(MainBarTest, LayoutResetMovesTheOpenWindows) {
    click(find_left(item_id("##layout_reset")), body());
    EXPECT_TRUE(state.settings.shown[Window::Menu]);
    EXPECT_TRUE(state.settings.shown[Window::Config]);
    EXPECT_FALSE(state.settings.shown[Window::Vfo]);
    EXPECT_NE(std::find(command_log.begin(), command_log.end(), "vfo_window position 45 0"),
              command_log.end());
    EXPECT_NE(std::find(command_log.begin(), command_log.end(), "menu_window size 240 554"),
              command_log.end());
}

} // namespace
} // namespace tavirex
