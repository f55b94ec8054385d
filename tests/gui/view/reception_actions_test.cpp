/*
 * Checks that the reception controls change the state with or without a link, and send radio
 * commands only when it is connected and synchronised. The actions work on an AppState holding the
 * sending end of a real channel; sent() drains the other end, so each call returns what was queued
 * since the previous one. Changes to radio settings also stamp last_local_change from a manual
 * clock.
 */
#include "comm/radio_command.h"
#include "gui/view/reception_actions.h"
#include "platform/channel.h"
#include "platform/clock.h"

#include <chrono>
#include <gtest/gtest.h>
#include <vector>

namespace tavirex {
namespace {

using K = RadioCommandKind;
using Commands = std::vector<RadioCommand>;

class ReceptionActionsTest : public ::testing::Test {
  protected:
    ReceptionActionsTest() {
        state.services.clock = &clock;
        // Starting five seconds in the past keeps stamped() false until an action writes the
        // current time.
        state.last_local_change = clock.now() - std::chrono::seconds(5);
        auto channel = make_channel<RadioCommand>();
        state.command_sender = std::move(channel.sender);
        receiver.emplace(std::move(channel.receiver));
    }
    void link(bool connected, bool synced) {
        state.connected = connected;
        state.synced = synced;
    }
    Commands sent() {
        Commands out;
        // try_recv() does not wait, so the loop ends once the queue is empty, and also when the
        // sender has been reset.
        while (auto got = receiver->try_recv())
            out.push_back(*got.value);
        return out;
    }
    // Exact equality works because no test advances the manual clock.
    bool stamped() const { return state.last_local_change == clock.now(); }

    ManualClock clock;
    AppState state;
    // Optional because the channel is made in the constructor body, where emplace() moves its
    // receiving end in.
    std::optional<Receiver<RadioCommand>> receiver;
};

TEST_F(ReceptionActionsTest, FilterOnVfoBStoresItThereAndSendsModeThenDataFlag) {
    link(true, true);
    state.active_vfo = 1;
    state.mode = RadioMode::Cw;
    state.is_data_mode = true;
    // A gets a different filter beforehand, so a write to the wrong VFO would show.
    state.filter_a = 1;
    choose_filter(state, 3);
    EXPECT_EQ(state.filter, 3);
    EXPECT_EQ(state.filter_b, 3);
    EXPECT_EQ(state.filter_a, 1);
    EXPECT_TRUE(stamped());
    // The filter travels inside the mode command, 3 together with Cw, and the data flag follows as
    // a second command.
    EXPECT_EQ(sent(),
              (Commands{make_mode_command(3, RadioMode::Cw), make_flag_command(K::SetDataMode, true)}));
}

TEST_F(ReceptionActionsTest, ChoosingTheLitValueAgainStampsAndSendsIt) {
    link(true, true);
    state.agc = 2;
    choose_agc(state, 2);
    EXPECT_EQ(state.agc, 2);
    EXPECT_TRUE(stamped());
    EXPECT_EQ(sent(), (Commands{make_byte_command(K::SetAgc, 2)}));
}

TEST_F(ReceptionActionsTest, EverySwitchSendsItsCommandOnceSynchronised) {
    link(true, true);
    choose_preamp(state, 2);
    toggle_noise_blanker(state);
    toggle_noise_reduction(state);
    toggle_attenuator(state);
    toggle_tuner(state);
    toggle_tuner(state);
    EXPECT_EQ(state.preamp, 2);
    EXPECT_TRUE(state.noise_blanker && state.noise_reduction && state.attenuator);
    EXPECT_FALSE(state.tuner);
    // The attenuator goes out as a byte, 1 for on, while the other toggles send flags. Both tuner
    // presses are sent, on and then off.
    EXPECT_EQ(sent(),
              (Commands{make_byte_command(K::SetPreamp, 2), make_flag_command(K::SetNoiseBlanker, true),
                        make_flag_command(K::SetNoiseReduction, true), make_byte_command(K::SetAttenuator, 1),
                        make_flag_command(K::SetTuner, true), make_flag_command(K::SetTuner, false)}));
}

TEST_F(ReceptionActionsTest, WithoutASynchronisedLinkOnlyTheStateChanges) {
    for (const auto& [connected, synced] : {std::pair{false, false}, std::pair{true, false}}) {
        link(connected, synced);
        // The state carries over from the first pass, so the toggle is judged against its value
        // just before the press.
        const bool nb = state.noise_blanker;
        choose_filter(state, 2);
        choose_preamp(state, 1);
        choose_agc(state, 3);
        toggle_noise_blanker(state);
        toggle_attenuator(state);
        EXPECT_EQ(state.filter, 2);
        EXPECT_EQ(state.filter_a, 2);
        EXPECT_EQ(state.preamp, 1);
        EXPECT_EQ(state.agc, 3);
        EXPECT_NE(state.noise_blanker, nb);
        EXPECT_TRUE(stamped());
        EXPECT_TRUE(sent().empty());
    }
}

TEST_F(ReceptionActionsTest, WithoutAChannelNothingIsSentAndNothingFails) {
    link(true, true);
    // The link stays up, so the missing sender alone has to stop the command.
    state.command_sender.reset();
    toggle_tuner(state);
    EXPECT_TRUE(state.tuner);
    EXPECT_TRUE(sent().empty());
}

TEST_F(ReceptionActionsTest, GainsButtonNeitherSendsNorStamps) {
    link(true, true);
    const Instant before = state.last_local_change;
    toggle_gains_window(state);
    EXPECT_TRUE(state.show_gains_window);
    toggle_gains_window(state);
    EXPECT_FALSE(state.show_gains_window);
    EXPECT_EQ(state.last_local_change, before);
    EXPECT_TRUE(sent().empty());
}

} // namespace
} // namespace tavirex
