/*
 * Checks the functions that apply a choice of the configuration window to the state, without
 * drawing anything. Those that choose or commit return true only when something was changed, which
 * tells the caller whether there is anything to save.
 */
#include "gui/windows/config/config_edits.h"

#include <gtest/gtest.h>

namespace tavirex {
namespace {

TEST(ConfigEdits, ModelChoiceSetsItsUsualSpeedOnlyWhenTheModelChanges) {
    struct Case {
        RadioModel model;
        std::uint32_t baud;
    };
    // The IC-7300 comes last, so each choice differs from the one before, and the check after the
    // loop can choose the same model again.
    const Case cases[] = {{RadioModel::Ic705, 115200},
                          {RadioModel::Ic9700, 115200},
                          {RadioModel::Ic7100, 19200},
                          {RadioModel::Ic7610, 115200},
                          {RadioModel::Ic7300, 115200}};
    AppState state;
    for (const Case& c : cases) {
        // No model in the table uses 4800, so each expected speed can only come from the choice
        // itself.
        state.settings.baud_rate = 4800;
        EXPECT_TRUE(choose_radio_model(state, c.model));
        EXPECT_EQ(state.settings.selected_radio, c.model);
        EXPECT_EQ(state.settings.baud_rate, c.baud) << radio_model_info(c.model).list_text;
    }
    state.settings.baud_rate = 9600; // the model already chosen leaves a hand-picked speed alone
    EXPECT_FALSE(choose_radio_model(state, RadioModel::Ic7300));
    EXPECT_EQ(state.settings.baud_rate, 9600u);
}

TEST(ConfigEdits, ChoicesReportOnlyRealChanges) {
    AppState state;
    // Relies on the starting values, Local here and 115200 below: choosing them again is no
    // change.
    EXPECT_FALSE(choose_connection_mode(state, ConnectionMode::Local));
    EXPECT_TRUE(choose_connection_mode(state, ConnectionMode::Client));
    EXPECT_EQ(state.settings.connection_mode, ConnectionMode::Client);
    EXPECT_FALSE(choose_baud_rate(state, 115200));
    EXPECT_TRUE(choose_baud_rate(state, 38400));
    EXPECT_EQ(state.settings.baud_rate, 38400u);
    std::string field = "COM3";
    EXPECT_FALSE(choose_text(field, "COM3"));
    EXPECT_TRUE(choose_text(field, "COM3 ")); // another length is another text
    EXPECT_TRUE(choose_text(field, ""));
    EXPECT_EQ(field, "");
}

TEST(ConfigEdits, TypedPortIsStoredOnlyWhenValid) {
    AppState state;
    EXPECT_FALSE(commit_tcp_port(state, "65536"));
    EXPECT_FALSE(commit_tcp_port(state, ""));
    // The starting port, untouched by the two refused texts.
    EXPECT_EQ(state.settings.network_server_port, 50005);
    EXPECT_TRUE(commit_tcp_port(state, "+00080"));
    EXPECT_EQ(state.settings.network_server_port, 80);
}

// The typed name is in neither the old list nor the new one, yet it stays. The list is replaced
// and not merged, so ttyUSB9 disappears.
TEST(ConfigEdits, RefreshReplacesTheListAndKeepsThePortName) {
    AppState state;
    state.settings.port_name = "/dev/ttyTyped";
    state.link.serial_port_list = {"/dev/ttyUSB9"};
    state.services.list_serial_ports = [] {
        return std::vector<std::string>{"/dev/ttyACM0", "/dev/ttyUSB0"};
    };
    refresh_serial_ports(state);
    EXPECT_EQ(state.link.serial_port_list, (std::vector<std::string>{"/dev/ttyACM0", "/dev/ttyUSB0"}));
    EXPECT_EQ(state.settings.port_name, "/dev/ttyTyped");
}

} // namespace
} // namespace tavirex
