#pragma once
// Repaint requests from any thread; the window shell implements this, link threads and state logic call it.

#include <chrono>
#include <string_view>

namespace tavirex {

class RepaintHandle {
  public:
    virtual ~RepaintHandle() = default;
    // Repaint the window being built now (or the main window when called outside a frame).
    virtual void request_repaint() = 0;
    // Repaint the window being built after `delay`.
    virtual void request_repaint_after(std::chrono::milliseconds delay) = 0;
    // Repaint the window with this identifier now.
    virtual void request_repaint_of(std::string_view window_id) = 0;
    // Repaint the window with this identifier after `delay` (where windows are not told apart: after
    // `delay`).
    virtual void request_repaint_of_after(std::string_view window_id, std::chrono::milliseconds delay) {
        (void)window_id;
        request_repaint_after(delay);
    }
};

// A handle that does nothing, for code run without a window.
class NullRepaint final : public RepaintHandle {
  public:
    void request_repaint() override {}
    void request_repaint_after(std::chrono::milliseconds) override {}
    void request_repaint_of(std::string_view) override {}
};

} // namespace tavirex
