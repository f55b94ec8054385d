#pragma once
// The PTT guard's protocol and decisions. The program tells the guard, over a local socket, what to write to
// the radio should the program end now: one message a change, a length byte then that many bytes (0: nothing
// to write, the radio is released), or kLetGoMessage: the link closed the port itself, the guard ends without
// writing. When the program's end of the socket closes without a let-go, the guard writes what it was last
// told, and ends. kReleaseNowMessage (the program is crashing, and its end may wait for a core dump) does
// the same at once. While armed the guard needs a message at least every kGuardBeatLimit (kBeatMessage when
// nothing else is to be said): a program stopped or a link thread hung gets its release written, and the
// guard stays, disarmed. kReleaseStayMessage (the program is about to stop) writes the release at once, and
// the guard stays, disarmed.

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tavirex {

// No release is longer: a PTT off and a DATA off are 17 bytes.
inline constexpr std::size_t kMaxGuardRelease = 64;
inline constexpr std::uint8_t kLetGoMessage = 0xFF;
inline constexpr std::uint8_t kReleaseNowMessage = 0xFE;
inline constexpr std::uint8_t kBeatMessage = 0xFD;
inline constexpr std::uint8_t kReleaseStayMessage = 0xFC;
// An armed guard that hears nothing from the program this long writes the release.
inline constexpr std::chrono::milliseconds kGuardBeatLimit{2000};

// The guard's stream descriptors, as the program passes them: its end of the socket, the radio's port.
inline constexpr int kGuardSocketFd = 3;
inline constexpr int kGuardPortFd = 4;

inline constexpr std::string_view kGuardReleasedLine =
    "⚠️ Garde PTT : le programme s'est arrêté pendant l'émission, retour en réception.\n";
inline constexpr std::string_view kGuardSilentLine =
    "⚠️ Garde PTT : plus aucun signe du programme depuis "
    "2 s pendant l'émission, retour en réception.\n";
inline constexpr std::string_view kGuardStoppedLine =
    "⚠️ Garde PTT : le programme est suspendu pendant l'émission, retour en réception.\n";
// {} is the length byte received.
inline constexpr std::string_view kGuardBadMessageFormat =
    "⚠️ Garde PTT : message illisible (longueur {}) : la dernière consigne reçue est gardée.\n";

// The program's messages.
std::vector<std::uint8_t> guard_arm_message(std::span<const std::uint8_t> release);
std::vector<std::uint8_t> guard_disarm_message();

class PttGuardRules {
  public:
    // Bytes read from the program; a message may arrive in pieces.
    void take(std::span<const std::uint8_t> bytes);
    // The program said the port is no longer held: end without writing.
    bool let_go() const { return let_go_; }
    // The program is going down: write the release now.
    bool release_now() const { return release_now_; }
    // What to write now that the program's end has closed (empty: nothing).
    std::span<const std::uint8_t> release() const {
        return let_go_ ? std::span<const std::uint8_t>{} : release_;
    }
    bool armed() const { return !release().empty(); }
    // The program is about to stop: true once per such message.
    bool take_stop() { return std::exchange(stop_, false); }
    // The release was written while the program lives: the guard stays, disarmed.
    void forget_release() { release_.clear(); }
    // A message that cannot be read; the messages after it are ignored, the last one read is kept.
    const std::optional<std::string>& fault() const { return fault_; }

  private:
    std::vector<std::uint8_t> release_;
    std::vector<std::uint8_t> pending_;
    bool let_go_ = false;
    bool release_now_ = false;
    bool stop_ = false;
    std::optional<std::string> fault_;
};

} // namespace tavirex
