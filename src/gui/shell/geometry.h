#pragma once
// Plain points and rectangles in screen points, so window logic can reason about geometry without GUI types.

namespace tavirex::shell {

struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;
    friend bool operator==(const Vec2&, const Vec2&) = default;
};

struct Rect {
    Vec2 min;
    Vec2 max;
    float width() const { return max.x - min.x; }
    float height() const { return max.y - min.y; }
    Vec2 size() const { return {width(), height()}; }
    bool contains(Vec2 p) const { return p.x >= min.x && p.x < max.x && p.y >= min.y && p.y < max.y; }
    static Rect from_pos_size(Vec2 pos, Vec2 size) { return {pos, {pos.x + size.x, pos.y + size.y}}; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// One display as the window system tells it: its whole rectangle, and the part windows may use (the screen
// without the desktop's panels).
struct DisplayArea {
    Rect bounds;
    Rect usable;
    friend bool operator==(const DisplayArea&, const DisplayArea&) = default;
};

} // namespace tavirex::shell
