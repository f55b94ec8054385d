#pragma once
// What the VFO window's logic asks of the application: stamp a local change, queue a radio command and set
// the frequency through the clamping setter. The window binds it to the application state and the radio
// link; tests bind it to a recorder.

#include <cstdint>

namespace tavirex {

enum class VfoCommandKind : std::uint8_t {
    SelectVfo,
    SwapVfo,
    EqualizeVfo,
    SetSplit,
    SetMode,
    SetDataMode,
    SetPtt
};

// The radio commands the VFO window sends. `vfo` is 0 for A and 1 for B; `mode` is the CI-V mode code.
struct VfoCommand {
    VfoCommandKind kind = VfoCommandKind::SelectVfo;
    std::uint8_t vfo = 0;
    bool on = false;
    std::uint8_t filter = 0;
    std::uint8_t mode = 0;

    static constexpr VfoCommand select_vfo(std::uint8_t vfo) { return {VfoCommandKind::SelectVfo, vfo}; }
    static constexpr VfoCommand swap_vfo() { return {VfoCommandKind::SwapVfo}; }
    static constexpr VfoCommand equalize_vfo() { return {VfoCommandKind::EqualizeVfo}; }
    static constexpr VfoCommand set_split(bool on) { return {VfoCommandKind::SetSplit, 0, on}; }
    static constexpr VfoCommand set_mode(std::uint8_t filter, std::uint8_t mode) {
        return {VfoCommandKind::SetMode, 0, false, filter, mode};
    }
    static constexpr VfoCommand set_data_mode(bool on) { return {VfoCommandKind::SetDataMode, 0, on}; }
    static constexpr VfoCommand set_ptt(bool on) { return {VfoCommandKind::SetPtt, 0, on}; }

    constexpr bool operator==(const VfoCommand&) const = default;
};

class VfoPort {
  public:
    virtual ~VfoPort() = default;
    // Mark now as the operator's last change, so a radio report arriving just after does not undo it.
    virtual void stamp() = 0;
    // Queue a command on the running link; dropped without a word when there is none.
    virtual void send(const VfoCommand& command) = 0;
    // The application's frequency setter: clamps to the radio's range and updates the active VFO.
    virtual void set_frequency(std::int64_t hz) = 0;
};

} // namespace tavirex
