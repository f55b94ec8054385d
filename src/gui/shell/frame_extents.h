#pragma once
// A window's frame extents (the window manager's border around the client area), kept between frames: asking
// the window system costs a round trip, and only the window's own window events (shown, moved, resized,
// restored…) can come with new extents. Pointer, key and wheel frames use the kept value.

#include <SDL.h>
#include <optional>

namespace tavirex::shell {

struct FrameExtents {
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
    bool operator==(const FrameExtents&) const = default;
};

// True for the events after which the window's frame extents must be read again.
bool may_change_frame_extents(const SDL_Event& event);

class FrameExtentsCache {
  public:
    // The kept extents, read through `query` when none are kept.
    template <class Query> const FrameExtents& get(Query&& query) {
        if (!kept_) kept_ = query();
        return *kept_;
    }
    void forget() { kept_.reset(); }
    // Forgets the kept extents when `event` may have changed them.
    void saw(const SDL_Event& event) {
        if (may_change_frame_extents(event)) forget();
    }

  private:
    std::optional<FrameExtents> kept_;
};

} // namespace tavirex::shell
