/*
 * Drives the VFO actions through the real AppVfoPort and checks which commands reach the radio
 * link. The fixture puts the sending end of a command channel into the state and keeps the
 * receiving end, so a command travels from the action through the port into the queue. The state
 * is marked connected and synced, and time comes from a manual clock. Tests act first and call
 * sent() afterwards, because it empties the queue it reads.
 */
#include "gui/view/vfo_actions.h"
#include "gui/view/vfo_app_port.h"
#include "vfo_test_support.h"

#include <gtest/gtest.h>
#include <vector>

namespace tavirex {
namespace {

using namespace std::chrono_literals;
using Commands = std::vector<RadioCommand>;

class VfoAppPortTest : public ::testing::Test {
  protected:
    void SetUp() override {
        state.services.clock = &clock;
        auto channel = make_channel<RadioCommand>();
        state.command_sender = std::move(channel.sender);
        rx.emplace(std::move(channel.receiver));
        state.connected = state.synced = true;
    }
    // Drains the queue in sending order without waiting; the first empty result ends the loop. A
    // second call returns only what was queued in between.
    Commands sent() {
        Commands out;
        while (auto got = rx->try_recv())
            out.push_back(*got.value);
        return out;
    }

    ManualClock clock;
    AppState state;
    // Built from state, so it stays declared after it: members are constructed in declaration
    // order.
    AppVfoPort port{state};
    std::optional<Receiver<RadioCommand>> rx;
    testing::RecordingRepaint repaint;
};

TEST_F(VfoAppPortTest, ModeButtonQueuesModeThenDataOnTheLink) {
    // The mode command carries the filter, so this 2 has to turn up in the first expected command.
    state.filter = 2;
    clock.advance(5s);
    choose_mode(state, port, RadioMode::Cw);
    EXPECT_EQ(state.mode, RadioMode::Cw);
    EXPECT_EQ(state.mode_a, RadioMode::Cw);
    EXPECT_EQ(state.last_local_change, clock.now());
    EXPECT_EQ(sent(), (Commands{make_mode_command(2, RadioMode::Cw),
                                make_flag_command(RadioCommandKind::SetDataMode, false)}));
}

TEST_F(VfoAppPortTest, VfoButtonsQueueTheirCommands) {
    state.frequency_b = 7'074'000;
    activate_vfo(state, port, 1);
    EXPECT_EQ(state.frequency, 7'074'000u);
    EXPECT_EQ(state.frequency_text, "7.074000");
    swap_vfo(state, port);
    equalize_vfo(state, port);
    toggle_split(state, port);
    toggle_data_mode(state, port);
    toggle_ptt_button(state, port);
    // The comparison covers order as well as content. Selecting VFO B changed the frequency above,
    // yet only SelectVfo is expected for it, with no frequency command.
    EXPECT_EQ(sent(),
              (Commands{make_byte_command(RadioCommandKind::SelectVfo, 1),
                        make_command(RadioCommandKind::SwapVfo), make_command(RadioCommandKind::EqualizeVfo),
                        make_flag_command(RadioCommandKind::SetSplit, true),
                        make_flag_command(RadioCommandKind::SetDataMode, true),
                        make_flag_command(RadioCommandKind::SetPtt, true)}));
}

TEST_F(VfoAppPortTest, NothingIsQueuedWithoutALink) {
    state.command_sender.reset();
    choose_mode(state, port, RadioMode::Lsb);
    toggle_ptt_button(state, port);
    EXPECT_TRUE(sent().empty());
    EXPECT_TRUE(state.ptt); // the change stays in the state
}

TEST_F(VfoAppPortTest, TuningGoesThroughTheClampingSetterAndSendsNothing) {
    state.vfo_step = 1'000'000;
    // Two steps of 1 MHz would lead to 76.5 MHz, so the expected 74.8 MHz can only come from the
    // clamp. The arrow key then takes one step down from there, to 73.8 MHz.
    state.frequency = state.frequency_a = 74'500'000;
    apply_knob_drag(state, port, 10, 0); // two steps up, beyond the IC-7300's 74.8 MHz
    EXPECT_EQ(state.frequency, 74'800'000u);
    EXPECT_EQ(state.frequency_a, 74'800'000u);
    state.vfo_area_hovered = true;
    VfoFrameInput input;
    input.arrows.down = true;
    apply_vfo_frame_input(state, port, repaint, input);
    EXPECT_EQ(state.frequency, 73'800'000u);
    EXPECT_TRUE(sent().empty()); // the per-frame push sends the frequency
}

TEST_F(VfoAppPortTest, SpaceKeysAndUnkeysTheTransmitter) {
    VfoFrameInput press;
    press.pointer_in_window = true;
    press.space.pressed = true;
    apply_vfo_frame_input(state, port, repaint, press);
    // The release is a frame of its own that does not set pointer_in_window, and it must still
    // unkey.
    VfoFrameInput release;
    release.space.released = true;
    apply_vfo_frame_input(state, port, repaint, release);
    EXPECT_EQ(sent(), (Commands{make_flag_command(RadioCommandKind::SetPtt, true),
                                make_flag_command(RadioCommandKind::SetPtt, false)}));
    EXPECT_FALSE(state.ptt);
}

} // namespace
} // namespace tavirex
