/*
 * Drives connect, disconnect, close_link_for_exit and update_knob_leds on the state of an
 * AppHarness, then looks at both sides of the link: the flags and channel ends in the state, and
 * the configuration and commands that h.link() shows. The order on leaving is the central rule:
 * unkey if transmitting, then Stop, then a wait of 80 ms. A stop flag belongs to a single
 * connection, so tests copy it before the state moves on to the next one.
 */
#include "database/sqlite_connection.h"
#include "gui/app/app_test_support.h"
#include "gui/app/link_control.h"

#include <gtest/gtest.h>
#include <thread>

namespace tavirex {
namespace {

using testing_support::AppHarness;
using testing_support::TempWorkingFolder;

class LinkControlTest : public testing::Test {
  protected:
    // Declared before the harness, so the temporary folder is entered before the state is built
    // and left after the state is destroyed.
    TempWorkingFolder folder;
    AppHarness h;
};

TEST_F(LinkControlTest, ConnectStartsTheLinkOfTheModeWithTheStateSettings) {
    struct Case {
        ConnectionMode mode;
        RadioModel radio;
        std::string proxy;
        std::string expected_port;
        std::optional<std::string> expected_proxy;
        std::uint8_t civ;
        bool network_active;
    };
    // The port is the serial device for Local and Server but the server's address for Client. The
    // proxy text is trimmed: "COM5;COM6 " loses its last space and keeps both names, while three
    // spaces count as no proxy at all.
    const Case cases[] = {
        {ConnectionMode::Local, RadioModel::Ic7300, "", "/dev/ttyUSB3", std::nullopt, 0x94, false},
        {ConnectionMode::Server, RadioModel::Ic7100, "COM5;COM6 ", "/dev/ttyUSB3", "COM5;COM6", 0x88, true},
        {ConnectionMode::Client, RadioModel::Ic7610, "   ", "192.168.1.9", std::nullopt, 0x98, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        h.state.settings.connection_mode = c.mode;
        h.state.settings.selected_radio = c.radio;
        h.state.settings.proxy_port_name = c.proxy;
        h.state.settings.port_name = "/dev/ttyUSB3";
        h.state.settings.network_client_ip = "192.168.1.9";
        h.state.settings.network_server_port = 50123;
        h.state.settings.baud_rate = 19200;
        // Opened anew on every pass, so that finding it closed afterwards proves connect did it.
        h.state.settings.shown[Window::Config] = true;
        ASSERT_TRUE(connect(h.state, h.repaint).ok());
        const auto& link = h.link();
        EXPECT_EQ(link.mode, c.mode);
        EXPECT_EQ(link.config.port_name, c.expected_port);
        EXPECT_EQ(link.config.proxy_port_name, c.expected_proxy);
        EXPECT_EQ(link.config.civ_address, c.civ);
        EXPECT_EQ(link.config.server_mode, c.mode == ConnectionMode::Server);
        EXPECT_EQ(link.config.network_server_port, 50123);
        EXPECT_EQ(link.config.baud_rate, 19200u);
        ASSERT_NE(link.config.repaint_context, nullptr);
        // Drops any requests made while connecting, so the checks below count just the one that
        // follows.
        h.repaint->clear();
        // After an event: the application's frame takes it in, and builds no window for it by itself.
        link.config.repaint_context->request_repaint();
        EXPECT_EQ(h.repaint->of, std::vector<std::string>{std::string(kApplicationFrameName)});
        EXPECT_EQ(h.repaint->now, 0);
        // The state and the link share one flag object; raising it in the state is what the thread
        // sees.
        EXPECT_EQ(link.config.stop_flag, h.state.link.stop_flag);
        EXPECT_FALSE(link.config.stop_flag->load());
        EXPECT_TRUE(h.state.link.connected);
        EXPECT_FALSE(h.state.link.synced);
        EXPECT_EQ(h.state.link.network_link_active, c.network_active);
        EXPECT_FALSE(h.state.settings.shown[Window::Config]);
        EXPECT_TRUE(h.state.link.command_sender);
        EXPECT_TRUE(h.state.link.event_receiver);
        // The harness is reused by the next case, which must start without a running link.
        disconnect(h.state);
    }
}

TEST_F(LinkControlTest, DisconnectWhileTransmittingUnkeysThenStopsThenWaits) {
    h.connect_link(true);
    auto leds = make_channel<Rc28Leds>();
    h.state.link.knob_led_sender = leds.sender;
    h.state.link.knob_connected = true;
    h.state.radio.ptt = true;
    const StopFlag flag = h.state.link.stop_flag;

    disconnect(h.state);

    const auto commands = h.link().take_commands();
    ASSERT_EQ(commands.size(), 2u);
    // The unkey goes into the channel ahead of Stop, so the link meets it before it is told to
    // end.
    EXPECT_EQ(commands[0], make_flag_command(RadioCommandKind::SetPtt, false));
    EXPECT_EQ(commands[1], make_command(RadioCommandKind::Stop));
    EXPECT_TRUE(flag->load());
    EXPECT_EQ(h.sleeps, std::vector<Duration>{milliseconds(80)});
    EXPECT_FALSE(h.state.radio.ptt);
    EXPECT_FALSE(h.state.link.connected);
    EXPECT_FALSE(h.state.link.synced);
    EXPECT_FALSE(h.state.link.network_link_active);
    EXPECT_FALSE(h.state.link.command_sender);
    EXPECT_FALSE(h.state.link.event_receiver);
    auto lamps = leds.receiver.try_recv();
    ASSERT_TRUE(lamps);
    // The first lamp is off because PTT was already cleared when the message was sent; the last
    // one is on because the knob is still attached.
    EXPECT_EQ(*lamps.value, (Rc28Leds{false, false, false, true}));
    // The GUI dropped its ends; the link thread sees its event channel's reader gone.
    EXPECT_FALSE(h.link().config.event_tx.receiver_alive());
}

// Another program holds memories.db write-locked: the save waits for it (up to the store's 5 s), and the
// unkey must not wait behind the save.
TEST_F(LinkControlTest, ClosingWhileKeyedUnkeysBeforeTheSaveWaitsForALockedDatabase) {
    h.connect_link(true);
    h.state.radio.ptt = true;
    auto locker = Connection::open("memories.db");
    ASSERT_TRUE(locker.ok()) << locker.error();
    ASSERT_TRUE(locker->execute("BEGIN EXCLUSIVE").ok());

    const Instant start = SteadyClock::now();
    std::atomic<bool> closed{false};
    // Runs on a second thread because the save blocks on the lock, which this thread holds and has
    // to release.
    std::thread closing([&] {
        close_link_for_exit(h.state);
        closed = true;
    });
    std::vector<RadioCommand> commands;
    std::optional<Duration> unkeyed_after;
    // Eight seconds outlast the store's wait of 5 s. If the save came first, the unkey would still
    // be caught here, and would then fail the 500 ms limit with a measured time.
    while (!unkeyed_after && SteadyClock::now() - start < std::chrono::seconds(8)) {
        for (const auto& command : h.link().take_commands()) {
            commands.push_back(command);
            if (command == make_flag_command(RadioCommandKind::SetPtt, false))
                unkeyed_after = SteadyClock::now() - start;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Read before the lock is released; afterwards the save may finish at any moment and the value
    // would prove nothing.
    const bool saved_before_the_unkey = closed.load();
    ASSERT_TRUE(locker->execute("ROLLBACK").ok());
    closing.join();
    // Picks up what was sent after the last poll, such as the Stop.
    for (const auto& command : h.link().take_commands())
        commands.push_back(command);

    ASSERT_TRUE(unkeyed_after.has_value());
    RecordProperty(
        "unkeyed_us",
        static_cast<int>(std::chrono::duration_cast<std::chrono::microseconds>(*unkeyed_after).count()));
    EXPECT_LT(*unkeyed_after, std::chrono::milliseconds(500));
    EXPECT_FALSE(saved_before_the_unkey);
    EXPECT_EQ(commands, (std::vector<RadioCommand>{make_flag_command(RadioCommandKind::SetPtt, false),
                                                   make_command(RadioCommandKind::Stop)}));
    EXPECT_FALSE(h.state.link.connected);
}

TEST_F(LinkControlTest, DisconnectWithoutTransmittingSendsOnlyStop) {
    h.connect_link();
    disconnect(h.state);
    const auto commands = h.link().take_commands();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].kind, RadioCommandKind::Stop);
}

// The wait and the clearing do not depend on a link being there; PTT is reset although no command
// can be sent.
TEST_F(LinkControlTest, DisconnectWithoutLinkStillWaitsAndClears) {
    h.state.radio.ptt = true;
    disconnect(h.state);
    EXPECT_EQ(h.sleeps, std::vector<Duration>{milliseconds(80)});
    EXPECT_FALSE(h.state.radio.ptt);
    EXPECT_FALSE(h.state.link.connected);
    EXPECT_TRUE(h.state.link.stop_flag->load());
}

TEST_F(LinkControlTest, EachConnectionHasItsOwnStopFlag) {
    h.connect_link();
    const StopFlag first = h.link().config.stop_flag;
    disconnect(h.state);
    h.connect_link();
    const StopFlag second = h.link().config.stop_flag;
    // The old thread's flag stays set whatever happens to the new connection.
    EXPECT_NE(first, second);
    EXPECT_TRUE(first->load());
    EXPECT_FALSE(second->load());
}

TEST_F(LinkControlTest, ConnectingOverARunningLinkStopsIt) {
    h.connect_link();
    const StopFlag first = h.link().config.stop_flag;
    // Connecting replaces the flag in the state, so the former one must be raised first or its
    // thread would never be told to stop.
    h.connect_link(); // e.g. the operator connected while a reconnection was pending
    EXPECT_TRUE(first->load());
    EXPECT_FALSE(h.state.link.stop_flag->load());
    EXPECT_FALSE(h.link().config.stop_flag->load());
}

TEST_F(LinkControlTest, FailedThreadStartLeavesNothingOfTheConnection) {
    h.refuse_start = "Ressources insuffisantes";
    const Status result = connect(h.state, h.repaint);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), "Ressources insuffisantes");
    EXPECT_FALSE(h.state.link.connected);
    EXPECT_FALSE(h.state.link.command_sender);
    EXPECT_FALSE(h.state.link.event_receiver);
    // The flag made for the failed attempt is left raised, and the start error reaches the caller
    // unchanged.
    EXPECT_TRUE(h.state.link.stop_flag->load());
}

TEST_F(LinkControlTest, KnobLampsFollowPttAndAttachment) {
    auto leds = make_channel<Rc28Leds>();
    h.state.link.knob_led_sender = leds.sender;
    h.state.radio.ptt = true;
    update_knob_leds(h.state);
    // PTT lights the first lamp; the last stays off because no knob has been reported as
    // connected.
    EXPECT_EQ(*leds.receiver.try_recv().value, (Rc28Leds{true, false, false, false}));
    h.state.link.knob_led_sender.reset();
    update_knob_leds(h.state); // no knob thread: nothing happens
    EXPECT_FALSE(leds.receiver.try_recv());
}

} // namespace
} // namespace tavirex
