#pragma once
// One window's pointer as that window's own events tell it: where it is in the window's coordinates, whether
// it is over the window, and the buttons held on it. The toolkit is told the place from these events only:
// a cached global pointer is refreshed by relative device motion alone, and absolute pointers (remote
// desktops, tablets, virtual machines, warps) leave it where the last button event was.

#include "gui/shell/geometry.h"

#include <cfloat>
#include <cstdint>
#include <optional>

namespace tavirex::shell {

// The toolkit's place for a pointer that is not over the window.
inline constexpr Vec2 kPointerAway{-FLT_MAX, -FLT_MAX};

// What the toolkit is to be told of the pointer's place around one event: before the event reaches it (a
// button acts where the pointer is), and after (the pointer gone once nothing holds it any more).
struct PointerNews {
    std::optional<Vec2> before;
    std::optional<Vec2> after;
    friend bool operator==(const PointerNews&, const PointerNews&) = default;
};

class PointerTracker {
  public:
    // Buttons are numbered from 0; others are ignored.
    static constexpr int kButtons = 5;

    // The pointer moved to `at` (outside the window too while a held button keeps it captured).
    PointerNews moved(Vec2 at);
    PointerNews pressed(int button, Vec2 at);
    PointerNews released(int button, Vec2 at);
    // The pointer came over the window, or went away from it (the window keeps it while a button is held).
    PointerNews entered();
    PointerNews left();
    // Every button is up though this window saw no release (the system kept it).
    PointerNews released_unseen();

    Vec2 place() const { return place_; }
    bool inside() const { return inside_; }
    bool buttons_held() const { return buttons_ != 0; }

  private:
    // Away when nothing keeps the pointer to the window any more.
    PointerNews away_unless_held();

    Vec2 place_ = kPointerAway;
    bool inside_ = false;
    std::uint32_t buttons_ = 0;
};

} // namespace tavirex::shell
