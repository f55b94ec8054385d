#pragma once
// Test support for the application state: a temporary working folder (the store and the history file live
// in the working folder), a hand-moved clock, recorded repaints, a link starter that keeps the link
// thread's channel ends so a test plays the link thread itself, and frames run in real time against a real
// link thread.

#include "comm/radio_link_config.h"
#include "gui/app/app_state.h"
#include "platform/clock.h"
#include "platform/repaint.h"
#include "support/recording_repaint.h"
#include "support/temp_working_folder.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tavirex::testing_support {

// Creates a fresh folder, makes it the working folder, and on destruction goes back and removes it.
using test_support::TempWorkingFolder;

using test_support::RecordingRepaint;

// One started link: the mode it was started in and the thread's side of the channels.
struct StartedLink {
    ConnectionMode mode;
    LinkConfig config;
    // Commands the GUI queued so far, without blocking.
    std::vector<RadioCommand> take_commands();
    void send(RadioEvent event) { (void)config.event_tx.try_send(std::move(event)); }
};

// Wires a state to a manual clock, a recording sleeper and a recording link starter.
class AppHarness {
  public:
    AppHarness();
    AppState state;
    ManualClock clock;
    std::shared_ptr<RecordingRepaint> repaint = std::make_shared<RecordingRepaint>();
    std::vector<Duration> sleeps;
    std::vector<std::unique_ptr<StartedLink>> links;
    std::optional<std::string> refuse_start; // the next start fails with this text

    StartedLink& link() { return *links.back(); }
    // Connects and, when `synchronise`, feeds one event so the state push happens, then drops the push and
    // moves the clock past the push's hold.
    void connect_link(bool synchronise = false);
    // One frame of the window-free core.
    bool frame(bool close_requested = false, bool focused = false);
    void advance(Duration d) { clock.advance(d); }
};

// Runs frames of the window-free core every 5 ms, in real time, until `done` holds or `timeout` has passed;
// false on the time-out. For a state whose link thread really runs.
bool run_frames_until(AppState& state, const std::shared_ptr<RepaintHandle>& repaint,
                      std::chrono::milliseconds timeout, const std::function<bool()>& done);

} // namespace tavirex::testing_support
