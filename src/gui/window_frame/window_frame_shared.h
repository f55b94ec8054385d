#pragma once
// State the floating windows share across frames outside the application state: which windows are known to be
// minimised, the menu window's frame counter since it opened, the one-shot latch of the program's first
// frame for the keyer window, and the usable area each window was last placed in.

#include "gui/app/window_registry.h"
#include "gui/window_frame/work_area_fit.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <string_view>

namespace tavirex {

// Names of the windows known to be minimised; safe to use from any thread.
class MinimizedWindows {
  public:
    // Returns whether the name was not there before (the window has just been minimised).
    bool insert(std::string_view name);
    // Returns whether the name was there (the window has just come back).
    bool remove(std::string_view name);
    bool contains(std::string_view name) const;

  private:
    mutable std::mutex mutex_;
    std::set<std::string, std::less<>> names_;
};

class WindowFrameShared {
  public:
    MinimizedWindows minimized_windows;

    // Counts one frame of the menu window and returns the count before it. Saturates rather than wrapping, so
    // a menu left open for ever never goes back to its silent opening frames.
    std::uint32_t count_menu_frame();
    // The menu window was hidden or closed: its next opening counts from 0 again.
    void reset_menu_frames() { menu_open_frames_.store(0); }
    std::uint32_t menu_open_frames() const { return menu_open_frames_.load(); }

    // True exactly once: in the first frame that asks.
    bool take_keyer_first_frame() { return keyer_first_frame_latch_.exchange(false); }

    // The area each window was placed in when it opened or was last brought back inside, and the frame the
    // window manager was last seen to put around it (GUI thread only).
    std::array<std::optional<PlacementArea>, kWindowCount> placed_in;
    std::array<std::optional<FrameExtents>, kWindowCount> window_frames;
    // The display (its whole rectangle) each window was placed on, and where each window last lay.
    std::array<std::optional<shell::Rect>, kWindowCount> placed_on;
    std::array<std::optional<shell::Rect>, kWindowCount> last_outer;
    // The shown windows were raised in order once all were framed after the start (GUI thread only).
    bool raised_at_start = false;

  private:
    std::atomic<std::uint32_t> menu_open_frames_{0};
    std::atomic<bool> keyer_first_frame_latch_{true};
};

// The process-wide instance the program's windows use.
WindowFrameShared& process_window_frame_shared();

} // namespace tavirex
