#pragma once
// A repaint handle that records what was asked of it: immediate repaints, delayed ones and repaints of a
// named window.

#include "platform/repaint.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace tavirex::test_support {

struct RecordingRepaint final : RepaintHandle {
    void request_repaint() override { ++now; }
    void request_repaint_after(std::chrono::milliseconds delay) override { delays.push_back(delay); }
    void request_repaint_of(std::string_view window) override { of.emplace_back(window); }

    bool repainted(std::string_view window) const {
        return std::find(of.begin(), of.end(), window) != of.end();
    }
    void clear() { *this = RecordingRepaint{}; }

    int now = 0;
    std::vector<std::chrono::milliseconds> delays;
    std::vector<std::string> of;
};

} // namespace tavirex::test_support
