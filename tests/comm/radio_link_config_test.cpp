/*
 * Checks how make_link_setup turns a LinkRequest, a stop flag and a repaint handle into a link
 * configuration plus the GUI's ends of the channels. The tests follow that configuration onwards:
 * into the client variant, into the reply context, and through a move that stands in for the link
 * thread ending. A last test, independent of the fixture, checks the radio mode lookup tables in
 * both directions.
 */
#include "comm/radio_link_config.h"

#include <gtest/gtest.h>

namespace tavirex {
namespace {

// GoogleTest builds a fresh fixture for each TEST_F, so stop starts with exactly one owner; the
// use_count check in the channel test relies on that.
struct SetupFixture : ::testing::Test {
    StopFlag stop = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<RepaintHandle> repaint = std::make_shared<NullRepaint>();
};

TEST_F(SetupFixture, AddressComesFromTheSelectedRadio) {
    const std::vector<std::pair<RadioModel, std::uint8_t>> cases{{RadioModel::Ic7300, 0x94},
                                                                 {RadioModel::Ic705, 0xA4},
                                                                 {RadioModel::Ic9700, 0xA2},
                                                                 {RadioModel::Ic7100, 0x88},
                                                                 {RadioModel::Ic7610, 0x98}};
    for (const auto& [model, address] : cases) {
        const auto setup = make_link_setup({.selected_radio = model}, stop, repaint);
        EXPECT_EQ(setup.config.civ_address, address);
        EXPECT_EQ(setup.config.radio_model, model);
    }
    EXPECT_EQ(radio_model_info(RadioModel::Ic7100).default_baud_rate, 19200u);
    EXPECT_EQ(radio_model_info(RadioModel::Ic7300).default_baud_rate, 115200u);
}

TEST_F(SetupFixture, ProxyPortTextIsTrimmedOrAbsent) {
    // Blank text collapses to nullopt, so spaces and a tab count the same as an empty string.
    EXPECT_EQ(make_link_setup({.proxy_port_name = "  \t "}, stop, repaint).config.proxy_port_name,
              std::nullopt);
    EXPECT_EQ(make_link_setup({.proxy_port_name = ""}, stop, repaint).config.proxy_port_name, std::nullopt);
    // Trimming touches only the ends: the trailing space goes, while the space after the semicolon
    // stays and the list is kept as one string.
    EXPECT_EQ(make_link_setup({.proxy_port_name = "COM5; COM6 "}, stop, repaint).config.proxy_port_name,
              std::optional<std::string>("COM5; COM6"));
}

TEST_F(SetupFixture, ModesFillPortNameAndServerFlag) {
    // No connection_mode is set here, so the local case also pins the default mode.
    const LinkRequest base{.port_name = "/dev/ttyUSB0", .network_client_ip = "192.168.1.20"};
    auto local = base;
    auto server = base;
    server.connection_mode = ConnectionMode::Server;
    auto client = base;
    client.connection_mode = ConnectionMode::Client;

    const auto l = make_link_setup(local, stop, repaint);
    EXPECT_EQ(l.config.port_name, "/dev/ttyUSB0");
    EXPECT_FALSE(l.config.server_mode);
    const auto s = make_link_setup(server, stop, repaint);
    EXPECT_EQ(s.config.port_name, "/dev/ttyUSB0");
    EXPECT_TRUE(s.config.server_mode);

    auto c = make_link_setup(client, stop, repaint);
    // The conversion consumes the configuration, hence the non-const c. In client mode port_name
    // carries the server's IP address instead of the serial device.
    const ClientLinkConfig cc = to_client_link_config(std::move(c.config));
    EXPECT_EQ(cc.port_name, "192.168.1.20");
    // The request names no port, so 50005 has to come from the defaults.
    EXPECT_EQ(cc.network_server_port, 50005);
}

TEST_F(SetupFixture, ChannelsJoinTheGuiAndTheLinkThread) {
    auto setup = make_link_setup({}, stop, repaint);
    ASSERT_TRUE(setup.gui_command_tx.send(make_command(RadioCommandKind::SwapVfo)));
    ASSERT_TRUE(setup.config.command_tx.send(make_command(RadioCommandKind::Stop)));
    // Both senders feed one queue, so commands arrive in sending order: the GUI's SwapVfo first,
    // then Stop.
    EXPECT_EQ(setup.config.command_rx.try_recv().value->kind, RadioCommandKind::SwapVfo);
    EXPECT_EQ(setup.config.command_rx.try_recv().value->kind, RadioCommandKind::Stop);

    ASSERT_TRUE(
        setup.config.event_tx.send(status_event("Liaison serveur perdue.", LinkStatusKind::ServerLost)));
    EXPECT_EQ(setup.gui_event_rx.try_recv().value->text, "Liaison serveur perdue.");

    // The link thread dropping its configuration closes the GUI's event channel.
    { auto gone = std::move(setup.config); }
    EXPECT_EQ(setup.gui_event_rx.try_recv().status, RecvStatus::Closed);

    // Moving a shared_ptr leaves the source null, so the flag went with the configuration and was
    // not copied.
    EXPECT_EQ(setup.config.stop_flag, nullptr);
    // With the moved configuration destroyed, the fixture is the sole owner again; a count of 2
    // would mean that something in the setup still holds the flag.
    EXPECT_EQ(stop.use_count(), 1);
}

TEST_F(SetupFixture, ReplyContextFollowsTheModel) {
    auto setup = make_link_setup({.selected_radio = RadioModel::Ic9700}, stop, repaint);
    const auto context = reply_context_of(setup.config);
    EXPECT_EQ(context.civ_address, 0xA2);
    EXPECT_TRUE(context.accepted_frequencies.contains(1'296'000'000));
    EXPECT_FALSE(reply_context_of(make_link_setup({}, stop, repaint).config)
                     .accepted_frequencies.contains(74'800'001));
}

TEST(RadioMode, NamesCodesAndSettingsTexts) {
    const std::vector<std::tuple<RadioMode, std::uint8_t, std::string_view, std::string_view>> cases{
        {RadioMode::Lsb, 0, "Lsb", "LSB"},    {RadioMode::Usb, 1, "Usb", "USB"},
        {RadioMode::Am, 2, "Am", "AM"},       {RadioMode::Cw, 3, "Cw", "CW"},
        {RadioMode::Rtty, 4, "Rtty", "RTTY"}, {RadioMode::Fm, 5, "Fm", "FM"},
        {RadioMode::CwR, 7, "CwR", "CW-R"},   {RadioMode::RttyR, 8, "RttyR", "RTTY-R"},
        {RadioMode::Psk, 0x12, "Psk", "PSK"}, {RadioMode::PskR, 0x13, "PskR", "PSK-R"},
        {RadioMode::Dv, 0x17, "Dv", "DV"},    {RadioMode::Wfm, 6, "Wfm", "WFM"},
        {RadioMode::Dd, 0x22, "Dd", "DD"}};
    for (const auto& [mode, code, name, text] : cases) {
        EXPECT_EQ(radio_mode_name(mode), name);
        EXPECT_EQ(radio_mode_from_code(code), mode);
        EXPECT_EQ(radio_mode_settings_text(mode), text);
        EXPECT_EQ(radio_mode_from_settings_text(text), mode);
    }
    // 9 falls in the gap between RttyR (8) and Psk (0x12), so an unknown code yields nullopt
    // rather than a neighbouring mode.
    EXPECT_EQ(radio_mode_from_code(9), std::nullopt);
    // "Usb" is the mode's name, whereas its settings text is "USB"; the lookup is case-sensitive
    // and does not accept one for the other.
    EXPECT_EQ(radio_mode_from_settings_text("Usb"), std::nullopt);
}

} // namespace
} // namespace tavirex
