#pragma once
// The fixture of the tests that run the application state through a real link thread to the emulated
// IC-7300 on a pseudo-terminal: a working folder, the radio, and a state whose last local change and
// frequency send are long past, disconnected at the end; and the checks such tests share.

#include "civ-sim/civ_simulator.h"
#include "comm/civ_frame.h"
#include "comm/radio_command.h"
#include "gui/app/app_state.h"
#include "gui/app/app_test_support.h"
#include "gui/app/command_send.h"
#include "gui/app/link_control.h"
#include "gui/app/radio_events.h"
#include "gui/app/recorded_frames.h"
#include "gui/app/tuning.h"
#include "platform/repaint.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace tavirex::testing_support {

class EmulatedRadioFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        auto started = civsim::CivSimulator::start({});
        ASSERT_TRUE(started.ok()) << started.error();
        sim = std::move(*started);
        state.link.last_local_change = state.now() - std::chrono::hours(1);
        state.link.last_frequency_send = state.now() - std::chrono::hours(1);
    }
    void TearDown() override {
        if (state.link.connected) disconnect(state);
    }

    // On a synchronised link: a tuning reaches the radio, and then the radio's own knob reaches the state.
    void tune_and_follow_the_radio_knob() {
        using namespace std::chrono_literals;
        set_frequency(state, 7100000);
        ASSERT_TRUE(
            run_frames_until(state, repaint, 3s, [&] { return sim->radio_state().vfo_hz[0] == 7100000; }));
        // The radio's own knob: taken once the operator's change (and the push) is 500 ms old.
        ASSERT_TRUE(run_frames_until(state, repaint, 3s, [&] { return reports_allowed(state); }));
        sim->turn_knob(1000);
        EXPECT_TRUE(run_frames_until(state, repaint, 3s, [&] { return state.radio.active().hz == 7101000; }))
            << state.radio.active().hz;
    }

    // On a synchronised link: keys the radio as the Space key does (an operator's change, so the radio's
    // older reports are held back), then disconnects; the radio must hear the unkey within `unkey_within`.
    void key_then_disconnect(std::chrono::milliseconds unkey_within) {
        using namespace std::chrono_literals;
        state.radio.ptt = true;
        stamp_local_change(state);
        send_command(state, make_flag_command(RadioCommandKind::SetPtt, true));
        ASSERT_TRUE(run_frames_until(state, repaint, 3s, [&] { return sim->radio_state().transmit; }));
        // The push's own SetPtt off is not the unkey looked for.
        const std::size_t before = sim->frames().size();
        disconnect(state);
        const CivFrame unkey = build_civ_frame(sim->address(), 0x1C, 0x00, std::vector<std::uint8_t>{0x00});
        EXPECT_TRUE(sim->wait_for(
            [&](const auto& recorded) {
                return std::any_of(recorded.begin() + static_cast<std::ptrdiff_t>(before), recorded.end(),
                                   [&](const auto& f) { return f.bytes == unkey; });
            },
            unkey_within))
            << recorded_text(sim->frames());
    }

    TempWorkingFolder folder;
    std::unique_ptr<civsim::CivSimulator> sim;
    AppState state;
    std::shared_ptr<RepaintHandle> repaint = std::make_shared<NullRepaint>();
};

} // namespace tavirex::testing_support
