/*
 * Checks what the reception actions do to an AppState, and which radio commands they queue and in
 * which order. The fixture hands the sending half of a channel to the state and keeps the
 * receiving half, so a test calls an action and then drains the queue. Time comes from a manual
 * clock that no test advances, which lets an exact comparison tell whether an action stamped the
 * change. The link flags decide whether commands go out, while the state changes either way.
 */
#include "comm/radio_command.h"
#include "gui/app/reception_actions.h"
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
        // clock's current time.
        state.link.last_local_change = clock.now() - std::chrono::seconds(5);
        auto channel = make_channel<RadioCommand>();
        state.link.command_sender = std::move(channel.sender);
        receiver.emplace(std::move(channel.receiver));
    }
    void link(bool connected, bool synced) {
        state.link.connected = connected;
        state.link.synced = synced;
    }
    Commands sent() {
        Commands out;
        // Draining empties the queue, so a second call returns only commands sent after the first.
        while (auto got = receiver->try_recv())
            out.push_back(*got.value);
        return out;
    }
    bool stamped() const { return state.link.last_local_change == clock.now(); }

    ManualClock clock;
    AppState state;
    std::optional<Receiver<RadioCommand>> receiver;
};

TEST_F(ReceptionActionsTest, FilterOnVfoBStoresItThereAndSendsModeThenDataFlag) {
    link(true, true);
    state.radio.active_vfo = 1;
    state.radio.active().mode = RadioMode::Cw;
    state.radio.active().data = true;
    // The inactive VFO gets a filter of its own, so a write to the wrong slot would show as 3
    // instead of 1.
    state.radio.vfos[0].filter = 1;
    choose_filter(state, 3);
    EXPECT_EQ(state.radio.active().filter, 3);
    EXPECT_EQ(state.radio.vfos[1].filter, 3);
    EXPECT_EQ(state.radio.vfos[0].filter, 1);
    EXPECT_TRUE(stamped());
    EXPECT_EQ(sent(),
              (Commands{make_mode_command(3, RadioMode::Cw), make_flag_command(K::SetDataMode, true)}));
}

TEST_F(ReceptionActionsTest, ChoosingTheLitValueAgainStampsAndSendsIt) {
    link(true, true);
    // The value is already 2, so the stamp and the queued command are what show that an equal
    // choice is not skipped.
    state.radio.agc = 2;
    choose_agc(state, 2);
    EXPECT_EQ(state.radio.agc, 2);
    EXPECT_TRUE(stamped());
    EXPECT_EQ(sent(), (Commands{make_byte_command(K::SetAgc, 2)}));
}

TEST_F(ReceptionActionsTest, EverySwitchSendsItsCommandOnceSynchronised) {
    link(true, true);
    choose_preamp(state, 2);
    toggle_noise_blanker(state);
    toggle_noise_reduction(state);
    toggle_attenuator(state);
    // Two presses must queue two commands, true then false, rather than cancel out.
    toggle_tuner(state);
    toggle_tuner(state);
    EXPECT_EQ(state.radio.preamp, 2);
    EXPECT_TRUE(state.radio.noise_blanker && state.radio.noise_reduction && state.radio.attenuator);
    EXPECT_FALSE(state.radio.tuner);
    EXPECT_EQ(sent(),
              (Commands{make_byte_command(K::SetPreamp, 2), make_flag_command(K::SetNoiseBlanker, true),
                        make_flag_command(K::SetNoiseReduction, true), make_byte_command(K::SetAttenuator, 1),
                        make_flag_command(K::SetTuner, true), make_flag_command(K::SetTuner, false)}));
}

TEST_F(ReceptionActionsTest, WithoutASynchronisedLinkOnlyTheStateChanges) {
    for (const auto& [connected, synced] : {std::pair{false, false}, std::pair{true, false}}) {
        link(connected, synced);
        // Read afresh on each pass, because the toggle leaves the blanker flipped for the next
        // one.
        const bool nb = state.radio.noise_blanker;
        choose_filter(state, 2);
        choose_preamp(state, 1);
        choose_agc(state, 3);
        toggle_noise_blanker(state);
        toggle_attenuator(state);
        EXPECT_EQ(state.radio.active().filter, 2);
        EXPECT_EQ(state.radio.vfos[0].filter, 2);
        EXPECT_EQ(state.radio.preamp, 1);
        EXPECT_EQ(state.radio.agc, 3);
        EXPECT_NE(state.radio.noise_blanker, nb);
        EXPECT_TRUE(stamped());
        EXPECT_TRUE(sent().empty());
    }
}

TEST_F(ReceptionActionsTest, WithoutAChannelNothingIsSentAndNothingFails) {
    link(true, true);
    // The link flags stay true, so the absent sender alone is what holds the command back.
    state.link.command_sender.reset();
    toggle_tuner(state);
    EXPECT_TRUE(state.radio.tuner);
    EXPECT_TRUE(sent().empty());
}

TEST_F(ReceptionActionsTest, GainsButtonNeitherSendsNorStamps) {
    link(true, true);
    const Instant before = state.link.last_local_change;
    toggle_gains_window(state);
    EXPECT_TRUE(state.settings.shown[Window::Gains]);
    toggle_gains_window(state);
    EXPECT_FALSE(state.settings.shown[Window::Gains]);
    EXPECT_EQ(state.link.last_local_change, before);
    EXPECT_TRUE(sent().empty());
}

} // namespace
} // namespace tavirex
