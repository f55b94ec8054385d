#pragma once
// The repaint requests of the link threads. Each follows an event sent to the GUI, which the application's
// frame takes in; that frame then names the windows that show what changed (a scope line the scope window, a
// meter reading the reception window, a change of state every window). So a link thread wakes the
// application's frame only, and no window unless the event changes it.

#include "gui/app/window_registry.h"
#include "platform/repaint.h"

#include <memory>

namespace tavirex {

class LinkRepaint final : public RepaintHandle {
  public:
    explicit LinkRepaint(std::shared_ptr<RepaintHandle> gui) : gui_(std::move(gui)) {}
    void request_repaint() override { gui_->request_repaint_of(kApplicationFrameName); }
    void request_repaint_after(std::chrono::milliseconds delay) override {
        gui_->request_repaint_after(delay);
    }
    void request_repaint_of(std::string_view window_id) override { gui_->request_repaint_of(window_id); }

  private:
    std::shared_ptr<RepaintHandle> gui_;
};

} // namespace tavirex
