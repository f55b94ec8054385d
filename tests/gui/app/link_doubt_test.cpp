#include "comm/server_key_cut.h"
#include "gui/app/app_test_support.h"
#include "gui/app/link_control.h"
#include "gui/app/link_doubt.h"
#include "gui/app/radio_events.h"
#include "gui/app/state_push.h"
#include "gui/app/tuning.h"
#include "gui/app/vfo_actions.h"

#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>

namespace tavirex {
namespace {

using namespace std::chrono_literals;
using testing_support::AppHarness;
using testing_support::TempWorkingFolder;

const RadioEvent kWatchdog =
    status_event("Radio hors tension (veille série active)", LinkStatusKind::RadioSilent);

// A Client keyed through a synchronised link whose radio then falls silent: the watchdog's status comes
// 2.5 s after the last report.
class LinkDoubtTest : public testing::Test {
  protected:
    void keyed_then_silent(ConnectionMode mode = ConnectionMode::Client) {
        h.state.settings.connection_mode = mode;
        h.connect_link(true);
        h.link().send(on_off_event(RadioEventKind::TxState, true));
        h.frame();
        ASSERT_TRUE(h.state.radio.ptt);
        heard = h.clock.now();
        h.advance(2500ms);
        h.link().send(kWatchdog);
        h.frame();
    }

    TempWorkingFolder folder;
    AppHarness h;
    Instant heard{};
};

// The server releases a silent client's key a fixed time after it last heard it: the Client shows the key
// down until that time after it last heard the radio, and released from then on, whatever the length of
// the outage.
TEST_F(LinkDoubtTest, TheKeyIsShownUntilTheServersReleaseThenUp) {
    keyed_then_silent();
    EXPECT_TRUE(link_in_doubt(h.state));
    EXPECT_FALSE(h.state.link.synced);
    EXPECT_TRUE(transmit_shown(h.state));
    // A repaint is asked for the moment of the release, which nothing else would bring.
    const auto due = std::chrono::ceil<milliseconds>(server_key_release(heard) - h.clock.now());
    EXPECT_NE(std::find(h.repaint->delays.begin(), h.repaint->delays.end(), due), h.repaint->delays.end());

    h.advance(server_key_release(heard) - 1ms - h.clock.now());
    h.frame();
    EXPECT_TRUE(transmit_shown(h.state));
    EXPECT_TRUE(h.state.radio.ptt);
    EXPECT_TRUE(h.link().take_commands().empty());
    h.advance(1ms);
    EXPECT_FALSE(transmit_shown(h.state));
    h.frame();
    EXPECT_FALSE(h.state.radio.ptt);
    // The link hears of the release too (it counts the window's key as down until then).
    EXPECT_EQ(h.link().take_commands(),
              std::vector<RadioCommand>{make_flag_command(RadioCommandKind::SetPtt, false)});
    for (const auto later : {5s, 30s, 90s}) {
        h.clock.set(heard + later);
        h.frame();
        EXPECT_FALSE(transmit_shown(h.state)) << later.count();
    }
}

// The radio heard again before the release: the link is synchronised again and shows what the radio says;
// nothing is ever keyed by the return (the push releases).
TEST_F(LinkDoubtTest, TheRadioHeardAgainEndsTheDoubt) {
    keyed_then_silent();
    h.advance(300ms);
    h.link().send(on_off_event(RadioEventKind::TxState, true));
    h.frame();
    EXPECT_FALSE(link_in_doubt(h.state));
    EXPECT_TRUE(h.state.link.synced);
    const auto pushed = h.link().take_commands();
    ASSERT_EQ(pushed.size(), kStatePushLength);
    EXPECT_EQ(pushed.back(), make_flag_command(RadioCommandKind::SetPtt, false));
    EXPECT_FALSE(transmit_shown(h.state));
}

// In Local mode the radio itself went silent: no server releases anything, and nothing changes here.
TEST_F(LinkDoubtTest, OnlyTheClientDoubts) {
    keyed_then_silent(ConnectionMode::Local);
    EXPECT_FALSE(link_in_doubt(h.state));
    h.advance(10s);
    h.frame();
    EXPECT_FALSE(tuning_refused(h.state));
}

// What is tuned in doubt could not reach the radio: every tuning control refuses and changes nothing, the
// key can still be released; once the radio is heard again tuning works as before.
TEST_F(LinkDoubtTest, TuningIsRefusedWhileInDoubt) {
    keyed_then_silent();
    h.link().take_commands();
    const RadioState before = h.state.radio;
    set_frequency(h.state, 7'100'000);
    set_frequency_and_mode(h.state, 3'650'000, RadioMode::Lsb);
    tune_to_memory(h.state, 10'000'000, RadioMode::Am, false, 2, 1);
    choose_mode(h.state, RadioMode::Cw);
    toggle_data_mode(h.state);
    swap_vfo(h.state);
    activate_vfo(h.state, 1);
    equalize_vfo(h.state);
    toggle_split(h.state);
    apply_knob_drag(h.state, 40, 0);
    EXPECT_EQ(h.state.radio.vfos, before.vfos);
    EXPECT_EQ(h.state.radio.active_vfo, before.active_vfo);
    EXPECT_EQ(h.state.radio.split_active, before.split_active);
    EXPECT_EQ(h.state.radio.preamp, before.preamp);
    EXPECT_TRUE(h.link().take_commands().empty());
    toggle_ptt_button(h.state, true);
    EXPECT_FALSE(h.state.radio.ptt);
    EXPECT_EQ(h.link().take_commands(), std::vector<RadioCommand>{make_window_ptt_command(false)});

    h.link().send(frequency_event(before.active().hz));
    h.frame();
    h.link().take_commands();
    EXPECT_FALSE(tuning_refused(h.state));
    h.advance(kStatePushWriteTime + kLocalChangeHold);
    set_frequency(h.state, 7'100'000);
    EXPECT_EQ(h.state.radio.active().hz, 7'100'000u);
}

// A lost server is kept for the main bar until the next Connect; the operator's own Disconnect is not one.
TEST_F(LinkDoubtTest, ALostServerIsKeptUntilTheNextConnect) {
    h.state.settings.connection_mode = ConnectionMode::Client;
    h.connect_link(true);
    h.link().send(status_event("Liaison serveur perdue.", LinkStatusKind::ServerLost));
    h.frame();
    EXPECT_FALSE(h.state.link.connected);
    EXPECT_TRUE(h.state.link.server_lost);
    h.advance(60s);
    h.frame();
    EXPECT_TRUE(h.state.link.server_lost);
    ASSERT_TRUE(connect(h.state, h.repaint).ok());
    EXPECT_FALSE(h.state.link.server_lost);
    disconnect(h.state);
    EXPECT_FALSE(h.state.link.server_lost);
}

} // namespace
} // namespace tavirex
