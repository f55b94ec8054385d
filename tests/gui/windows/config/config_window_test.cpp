#include "database/database.h"
#include "database/settings_store.h"
#include "gui/windows/config/config_window.h"
#include "support/temp_working_folder.h"
#include "support/ui_fixture.h"

#include <filesystem>
#include <optional>
#include <unistd.h>

namespace tavirex {
namespace {

// The configuration window's content in a working folder of its own: its changes save the settings there.
class ConfigPanelTest : public testing::UiFixture {
  protected:
    void SetUp() override {
        size = ImVec2(460, 1000); // room for every row, sound cards included
        UiFixture::SetUp();
        folder_.emplace();
        (void)init_database(); // the tables, as at start
        state.settings.port_name = "/dev/ttyUSB0";
        state.link.serial_port_list = {"/dev/ttyUSB0", "/dev/ttyACM1"};
        state.services.list_serial_ports = [this] { return listed_ports; };
        // Listed sound cards, so the window does not ask the sound server for them at every frame.
        state.audio.input_device_list = {"Line [1]", "Line [2]"};
        state.audio.output_device_list = {"Speakers"};
    }
    void TearDown() override {
        folder_.reset();
        UiFixture::TearDown();
    }
    std::function<void(shell::ViewportContext&)> body() {
        return [this](shell::ViewportContext& ctx) { show_config_viewport(state, ctx); };
    }
    ImVec2 idle() { return ImVec2(size.x - 2, size.y - 2); }

    struct Located {
        ImVec2 at;
        bool disabled = false; // shown greyed: hovered, but it does not respond
    };
    // The first point, scanning the window row by row, over the item `id`; absent when it is not drawn.
    std::optional<Located> find_item(ImGuiID id) {
        frame(idle(), false, body());
        for (float y = 4; y < size.y; y += 6)
            for (float x = 10; x < size.x; x += 24)
                if (frame(ImVec2(x, y), false, body()) == id)
                    return Located{ImVec2(x, y), GImGui->HoveredIdDisabled};
        return std::nullopt;
    }
    // Where the item `id` responds to the pointer; absent when it is not drawn or greyed.
    std::optional<ImVec2> locate(ImGuiID id) {
        const auto found = find_item(id);
        if (!found || found->disabled) return std::nullopt;
        return found->at;
    }
    bool greyed(ImGuiID id) {
        const auto found = find_item(id);
        return found && found->disabled;
    }
    // An entry of the open drop-down, as the toolkit names it: its place, then its text, in the popup.
    static ImGuiID entry_id(int index, std::string_view text) {
        const ImGuiID popup = ImHashStr("##Combo_00");
        return ImHashStr(text.data(), text.size(), ImHashData(&index, sizeof(int), popup));
    }
    // Opens the combo box `combo` and clicks its entry; false when either cannot be found.
    bool pick(const char* combo, int index, std::string_view text) {
        const auto box = locate(item_id(combo));
        if (!box) return false;
        click(*box, body());
        const auto entry = find(entry_id(index, text), ImVec2(box->x, box->y), ImVec2(0, 2), 150, body());
        if (!entry) return false;
        click(*entry, body());
        frame(idle(), false, body());
        return true;
    }
    void key(ImGuiKey k) {
        ImGui::GetIO().AddKeyEvent(k, true);
        frame(idle(), false, body());
        ImGui::GetIO().AddKeyEvent(k, false);
        frame(idle(), false, body());
    }
    void type(const char* text) {
        ImGui::GetIO().AddInputCharactersUTF8(text);
        frame(idle(), false, body());
    }
    // Clicks into the text field `field`, empties it and types `text`, leaving the field focused.
    bool type_into(const char* field, const char* text) {
        const auto at = locate(item_id(field));
        if (!at) return false;
        click(*at, body());
        key(ImGuiKey_End);
        for (int i = 0; i < 16; ++i)
            key(ImGuiKey_Backspace);
        type(text);
        return true;
    }
    static std::string saved(const std::string& key) {
        const SettingsMap settings = load_settings();
        const auto it = settings.find(key);
        return it == settings.end() ? std::string() : it->second;
    }
    bool painted(Rgba8 c) {
        const ImU32 colour = IM_COL32(c.r, c.g, c.b, 255);
        for (const ImDrawVert& v : ImGui::FindWindowByName("host")->DrawList->VtxBuffer)
            if (v.col == colour) return true;
        return false;
    }

    std::vector<std::string> listed_ports;
    std::optional<test_support::TempWorkingFolder> folder_;
};

TEST_F(ConfigPanelTest, ChoosingAModelSetsItsSpeedAndSaves) {
    ASSERT_TRUE(pick("##radio_model", 3, "Icom IC-7100"));
    EXPECT_EQ(state.settings.selected_radio, RadioModel::Ic7100);
    EXPECT_EQ(state.settings.baud_rate, 19200u);
    EXPECT_EQ(saved("selected_radio"), "IC-7100");
    EXPECT_EQ(saved("baud_rate"), "19200");

    ASSERT_TRUE(pick("##radio_model", 4, "Icom IC-7610"));
    EXPECT_EQ(state.settings.baud_rate, 115200u);
    EXPECT_EQ(saved("selected_radio"), "IC-7610");
}

TEST_F(ConfigPanelTest, ChoosingTheSelectedModelAgainChangesAndSavesNothing) {
    state.settings.baud_rate = 14400; // a stored speed that is none of the six
    ASSERT_TRUE(pick("##radio_model", 0, "Icom IC-7300"));
    EXPECT_EQ(state.settings.baud_rate, 14400u);
    EXPECT_TRUE(load_settings().empty());
}

TEST_F(ConfigPanelTest, SpeedAndModeChoicesSave) {
    ASSERT_TRUE(pick("##baud_rate", 1, "9600"));
    EXPECT_EQ(state.settings.baud_rate, 9600u);
    EXPECT_EQ(saved("baud_rate"), "9600");
    ASSERT_TRUE(pick("##connection_mode", 1, "Serveur Réseau (Hôte)"));
    EXPECT_EQ(state.settings.connection_mode, ConnectionMode::Server);
    EXPECT_EQ(saved("connection_mode"), "Server");
}

TEST_F(ConfigPanelTest, PicksAListedPortAndRefreshKeepsTheChoice) {
    ASSERT_TRUE(pick("##serial_port", 1, "/dev/ttyACM1"));
    EXPECT_EQ(state.settings.port_name, "/dev/ttyACM1");
    EXPECT_EQ(saved("port_name"), "/dev/ttyACM1");

    listed_ports = {"/dev/ttyUSB3"};
    const auto refresh = locate(item_id("btn_refresh##refresh_ports"));
    ASSERT_TRUE(refresh);
    click(*refresh, body());
    EXPECT_EQ(state.link.serial_port_list, listed_ports);
    EXPECT_EQ(state.settings.port_name, "/dev/ttyACM1");
}

TEST_F(ConfigPanelTest, NoListedPortOffersNoEntry) {
    state.link.serial_port_list.clear();
    const auto box = locate(item_id("##serial_port"));
    ASSERT_TRUE(box);
    click(*box, body());
    // The only line of the drop-down is a text: nothing in it responds, and the port stays.
    for (float y = box->y + 4; y < box->y + 40; y += 2)
        EXPECT_EQ(frame(ImVec2(box->x, y), false, body()), 0u);
    EXPECT_EQ(state.settings.port_name, "/dev/ttyUSB0");
}

TEST_F(ConfigPanelTest, TypedPortFollowsKeysAndSavesOnFocusLoss) {
    ASSERT_TRUE(type_into("##manual_port", "/dev/ttyS7"));
    EXPECT_EQ(state.settings.port_name, "/dev/ttyS7");
    EXPECT_TRUE(load_settings().empty()); // not before the field lets the focus go
    key(ImGuiKey_Enter);
    EXPECT_EQ(saved("port_name"), "/dev/ttyS7");
}

TEST_F(ConfigPanelTest, TcpPortKeepsOnlyValidTexts) {
    state.settings.connection_mode = ConnectionMode::Server;
    ASSERT_TRUE(type_into("##tcp_port", "+00080"));
    EXPECT_EQ(state.settings.network_server_port, 50005); // stored only on focus loss
    key(ImGuiKey_Enter);
    EXPECT_EQ(state.settings.network_server_port, 80);
    EXPECT_EQ(saved("network_server_port"), "80");

    for (const char* bad : {"65536", "-1", " 5", ""}) {
        ASSERT_TRUE(type_into("##tcp_port", bad));
        key(ImGuiKey_Enter);
        EXPECT_EQ(state.settings.network_server_port, 80) << bad;
    }
    EXPECT_EQ(saved("network_server_port"), "80");
    // Left alone, the field shows the stored port again: that is the text it starts from when clicked.
    const auto at = locate(item_id("##tcp_port"));
    ASSERT_TRUE(at);
    click(*at, body());
    const ImGuiInputTextState* field = ImGui::GetInputTextState(item_id("##tcp_port"));
    ASSERT_NE(field, nullptr);
    EXPECT_STREQ(field->InitialTextA.Data, "80");
}

TEST_F(ConfigPanelTest, NetworkRowsFollowTheMode) {
    const ImGuiID ip = item_id("##server_ip");
    const ImGuiID port = item_id("##tcp_port");
    const ImGuiID model = item_id("##radio_model");
    EXPECT_FALSE(locate(port));
    EXPECT_TRUE(locate(model));
    state.settings.connection_mode = ConnectionMode::Server;
    EXPECT_TRUE(locate(port));
    EXPECT_FALSE(locate(ip));
    EXPECT_TRUE(locate(model));
    state.settings.connection_mode = ConnectionMode::Client;
    state.settings.baud_rate = 57600;
    EXPECT_TRUE(locate(port));
    EXPECT_TRUE(locate(ip));
    EXPECT_TRUE(greyed(model)); // the radio is the server's
    EXPECT_TRUE(greyed(item_id("##serial_port")));
    EXPECT_TRUE(greyed(item_id("##manual_port")));
    EXPECT_TRUE(greyed(item_id("##baud_rate")));
    EXPECT_FALSE(greyed(ip));
    EXPECT_EQ(state.settings.baud_rate, 57600u);
    EXPECT_EQ(state.settings.selected_radio, RadioModel::Ic7300);
}

TEST_F(ConfigPanelTest, ServerAddressIsTypedInPlace) {
    state.settings.connection_mode = ConnectionMode::Client;
    ASSERT_TRUE(type_into("##server_ip", "192.168.1.20"));
    EXPECT_EQ(state.settings.network_client_ip, "192.168.1.20");
    key(ImGuiKey_Tab);
    EXPECT_EQ(saved("network_client_ip"), "192.168.1.20");
}

TEST_F(ConfigPanelTest, VirtualPortChoiceReplacesTheWholeText) {
    state.settings.proxy_port_name = "/dev/tnt1;/dev/tnt3";
    ASSERT_TRUE(pick("##virtual_com_port", 2, "/dev/ttyACM1"));
    EXPECT_EQ(state.settings.proxy_port_name, "/dev/ttyACM1");
    EXPECT_EQ(saved("proxy_port_name"), "/dev/ttyACM1");
    ASSERT_TRUE(pick("##virtual_com_port", 0, "lbl_disabled"));
    EXPECT_EQ(state.settings.proxy_port_name, "");
    EXPECT_EQ(saved("proxy_port_name"), "");
}

TEST_F(ConfigPanelTest, ALinkLocksTheFormUntilDisconnected) {
    link_up();
    for (const char* id :
         {"##connection_mode", "##radio_model", "##virtual_com_port", "##manual_virtual_port"})
        EXPECT_TRUE(greyed(item_id(id))) << id;
    const auto button = locate(item_id(" 🔌 btn_disconnect ##disconnect"));
    ASSERT_TRUE(button);
    click(*button, body());
    EXPECT_FALSE(state.link.connected);
    EXPECT_FALSE(state.link.command_sender);
    EXPECT_TRUE(locate(item_id("##connection_mode")));
    EXPECT_FALSE(find_item(item_id(" 🔌 btn_disconnect ##disconnect")));
}

TEST_F(ConfigPanelTest, HeadingsTakeTheThemeAccent) {
    state.settings.connection_mode = ConnectionMode::Server;
    frame(idle(), false, body());
    frame(idle(), false, body());
    EXPECT_TRUE(painted(Rgba8{100, 200, 255, 255}));
    EXPECT_FALSE(painted(Rgba8{13, 71, 161, 255}));
    state.settings.selected_theme = Theme::Light;
    apply_theme(ImGui::GetStyle(), kThemeLight); // as every frame applies the chosen theme
    frame(idle(), false, body());
    EXPECT_TRUE(painted(Rgba8{13, 71, 161, 255}));
    EXPECT_FALSE(painted(Rgba8{100, 200, 255, 255}));
}

TEST_F(ConfigPanelTest, LanguageChoiceTakesEffectInTheNextFrameAndIsSaved) {
    state.language_config.active_language = "es"; // stored but not offered: shown as French
    state.language_config.translations["en"]["btn_refresh_soundcards"] = "Refresh sound cards";
    EXPECT_TRUE(locate(item_id("btn_refresh_soundcards")));
    ASSERT_TRUE(pick("##language", 1, "English"));
    EXPECT_EQ(state.language_config.active_language, "en");
    EXPECT_EQ(saved("active_language"), "en");
    EXPECT_TRUE(locate(item_id("Refresh sound cards")));
    EXPECT_FALSE(find_item(item_id("btn_refresh_soundcards")));
}

TEST_F(ConfigPanelTest, RendererChoiceWritesOnlyItsKey) {
    ASSERT_TRUE(pick("##renderer", 0, "lbl_opengl_renderer")); // the choice shown: nothing to write
    EXPECT_TRUE(load_settings().empty());
    ASSERT_TRUE(pick("##renderer", 1, "lbl_directx_renderer"));
    EXPECT_EQ(load_settings(), (SettingsMap{{"graphics_renderer", "Vulkan"}}));
    ASSERT_TRUE(pick("##renderer", 0, "lbl_opengl_renderer"));
    EXPECT_EQ(load_settings(), (SettingsMap{{"graphics_renderer", "OpenGL"}}));
}

TEST_F(ConfigPanelTest, DeviceRowsOfferTheDefaultThenTheNumberedLabels) {
    ASSERT_TRUE(pick("##rx_input_device", 2, "Line [2]"));
    EXPECT_EQ(state.settings.audio_input_device, "Line [2]");
    EXPECT_EQ(saved("audio_input_device"), "Line [2]");
    ASSERT_TRUE(pick("##tx_output_device", 1, "Speakers"));
    EXPECT_EQ(saved("audio_output_device"), "Speakers");
    ASSERT_TRUE(pick("##rx_input_device", 0, "lbl_system_default"));
    EXPECT_EQ(state.settings.audio_input_device, "Par défaut");
    EXPECT_EQ(saved("audio_input_device"), "Par défaut");
    // Monitoring is off and nothing transmits: no bridge was started by the changes.
    EXPECT_FALSE(state.audio.rx_bridge || state.audio.tx_bridge);
}

TEST_F(ConfigPanelTest, ProfileChoiceSaves) {
    ASSERT_TRUE(pick("##performance_profile", 1, "lbl_profile_dynamic"));
    EXPECT_EQ(state.settings.performance_profile, PerformanceProfile::Dynamic);
    EXPECT_EQ(saved("performance_profile"), "Dynamic");
}

TEST_F(ConfigPanelTest, MonitoringSwitchIsSaved) {
    // Cards that do not exist: the bridge the switch starts fails quietly and never plays into the test
    // sound server, which other tests are listening to.
    state.settings.audio_input_device = state.settings.audio_monitor_device = "No such card";
    const auto box = locate(item_id("chk_enable_rx_monitoring"));
    ASSERT_TRUE(box);
    click(*box, body());
    EXPECT_TRUE(state.settings.rx_audio_monitor);
    EXPECT_EQ(saved("rx_audio_monitor"), "1");
    click(*box, body());
    EXPECT_FALSE(state.settings.rx_audio_monitor);
    EXPECT_EQ(saved("rx_audio_monitor"), "0");
    EXPECT_FALSE(state.audio.rx_bridge);
}

TEST_F(ConfigPanelTest, EmptySoundCardListsAreFilledWhenDrawn) {
    state.audio.input_device_list.clear();
    state.audio.output_device_list.clear();
    state.settings.audio_mic_device = "Kept mic";
    frame(idle(), false, body());
    // Whatever this machine has: a listed default device fills a blank text, a chosen one stays.
    EXPECT_EQ(state.settings.audio_mic_device, "Kept mic");
    if (!state.audio.input_device_list.empty()) {
        EXPECT_FALSE(state.settings.audio_input_device.empty());
    }
}

} // namespace
} // namespace tavirex
