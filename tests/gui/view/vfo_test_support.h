/*
 * Lets the VFO logic be tested without the application around it. The logic works on a state
 * record and calls a port; a frequency request is written back into that same record, while
 * commands and stamps are only noted. Repaint requests are noted by kind in a separate handle.
 * Tests read the public recording fields afterwards.
 */
#pragma once
// A plain record with the fields the VFO logic uses, and a port that records what the logic asks for.

#include "gui/app/frequency_text.h"
#include "gui/view/frequency_format.h"
#include "gui/view/vfo_port.h"
#include "platform/repaint.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace tavirex::testing {

// A and B differ in frequency, mode, filter and data mode, so a swap or a copy between them shows.
// The fields without a suffix start equal to those of A, which matches active_vfo being 0.
struct VfoTestState {
    std::uint64_t frequency = 14'074'000;
    std::uint64_t frequency_a = 14'074'000;
    std::uint64_t frequency_b = 7'074'000;
    std::uint8_t mode = 1;
    std::uint8_t mode_a = 1;
    std::uint8_t mode_b = 0;
    std::uint8_t filter = 1;
    std::uint8_t filter_a = 1;
    std::uint8_t filter_b = 2;
    bool is_data_mode = false;
    bool is_data_mode_a = false;
    bool is_data_mode_b = true;
    std::uint8_t active_vfo = 0;
    bool split_active = false;
    std::uint64_t vfo_step = 1000;
    bool ptt = false;
    bool tx_lock = false;
    std::string frequency_text = "14.074000";
    float knob_angle = 0;
    float knob_drag_remainder = 0;
    bool vfo_area_hovered = false;
    bool connected = false;
    bool synced = false;
};

// Stands for the application: the setter clamps to 30 kHz .. 74.8 MHz and updates the active VFO.
class RecordingVfoPort final : public VfoPort {
  public:
    explicit RecordingVfoPort(VfoTestState& state) : state_(state) {}

    void stamp() override { ++stamps; }
    void send(const VfoCommand& command) override { sent.push_back(command); }
    // Notes the value before clamping, so a test can tell 76,500,000 requested from 74,800,000
    // applied. The argument is signed, and the cast comes after the clamp, so a request below zero
    // ends at 30,000 instead of wrapping to a huge number.
    void set_frequency(std::int64_t hz) override {
        requested.push_back(hz);
        const auto clamped = static_cast<std::uint64_t>(std::clamp<std::int64_t>(hz, 30'000, 74'800'000));
        state_.frequency = clamped;
        (state_.active_vfo == 0 ? state_.frequency_a : state_.frequency_b) = clamped;
        state_.frequency_text = frequency_text_of(clamped);
        ++stamps;
    }

    int stamps = 0;
    std::vector<VfoCommand> sent;
    std::vector<std::int64_t> requested;

  private:
    // A reference, not a copy: the record must outlive the port, and the test sees each change at
    // once.
    VfoTestState& state_;
};

class RecordingRepaint final : public RepaintHandle {
  public:
    void request_repaint() override { ++now; }
    void request_repaint_after(std::chrono::milliseconds delay) override { delays.push_back(delay); }
    void request_repaint_of(std::string_view window_id) override { of.emplace_back(window_id); }

    int now = 0;
    std::vector<std::chrono::milliseconds> delays;
    std::vector<std::string> of;
};

} // namespace tavirex::testing
