/*
 * Drives the application state without a window, the test playing the link thread. The harness
 * replaces the clock, sleeper and link starter, so connecting leaves the channel ends in links.
 * Events sent there are taken by a later frame, and queued commands wait for take_commands.
 * run_frames_until works in real time instead.
 */
#include "gui/app/app_test_support.h"

#include "gui/app/frame_core.h"
#include "gui/app/link_control.h"
#include "gui/app/radio_events.h"
#include "gui/app/state_push.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

namespace tavirex::testing_support {

// Empties the queue, so a second call returns only commands queued since.
std::vector<RadioCommand> StartedLink::take_commands() {
    std::vector<RadioCommand> out;
    while (auto received = config.command_rx.try_recv())
        out.push_back(*received.value);
    return out;
}

AppHarness::AppHarness() {
    state.services.clock = &clock;
    // Returns at once but moves the manual clock, so callers see the time pass.
    state.services.sleep = [this](Duration d) {
        sleeps.push_back(d);
        clock.advance(d);
    };
    state.services.start_link = [this](ConnectionMode mode, LinkConfig config) -> Status {
        if (refuse_start) {
            std::string text = *refuse_start;
            // Cleared on use, so one refusal fails a single start.
            refuse_start.reset();
            return make_error(text);
        }
        links.push_back(std::make_unique<StartedLink>(StartedLink{mode, std::move(config)}));
        return {};
    };
    state.link.last_local_change = clock.now() - std::chrono::hours(1);
    state.link.last_frequency_send = clock.now() - std::chrono::hours(1);
}

void AppHarness::connect_link(bool synchronise) {
    ASSERT_TRUE(connect(state, repaint).ok());
    if (!synchronise) return;
    // The state push waits for a first event, so a meter reading is sent before the frame.
    link().send(meter_event(MeterKind::S, 1));
    frame();
    ASSERT_TRUE(state.link.synced);
    link().take_commands();
    repaint->clear();
    // Past the push's hold, so the radio's reports are taken again.
    advance(kStatePushWriteTime + kLocalChangeHold);
}

bool AppHarness::frame(bool close_requested, bool focused) {
    return run_frame_core(state, repaint, RootWindowInput{close_requested, focused});
}

bool run_frames_until(AppState& state, const std::shared_ptr<RepaintHandle>& repaint,
                      std::chrono::milliseconds timeout, const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    // The condition is tested only after a frame, so a zero timeout returns false without testing
    // it.
    while (std::chrono::steady_clock::now() < end) {
        run_frame_core(state, repaint, {});
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

} // namespace tavirex::testing_support
