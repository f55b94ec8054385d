#pragma once
// Whether this link has the radio keyed, and what keeps it from staying keyed: who holds the key (the link's
// own writer or the network client, each CAT program of a proxy port), the guard process beside the port and
// its beat, the window thread's watch, and the program's ending and stops as the owner hands them in. The
// serial link and the server's bridge both ask it before a key goes down and tell it what they wrote, so a
// keying rule holds on both paths. Every decision takes an instant; the owner does the writing.

#include "comm/key_guard.h"
#include "comm/window_key_watch.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/ending_notice.h"

#include <bitset>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tavirex {

// An armed guard hears from the link this often; it writes the release after kGuardBeatLimit without.
inline constexpr milliseconds kGuardBeatInterval{500};

inline constexpr std::string_view kGuardLostLine =
    "⚠️ Garde PTT disparue : elle est relancée avant toute nouvelle émission.\n";
inline constexpr std::string_view kKeyRefusedWithoutGuardLine =
    "⚠️ PTT refusé : aucune garde PTT active, la radio reste en réception.\n";
// {} is the radio's port.
inline constexpr std::string_view kKeyRefusedWithoutPortFormat =
    "⚠️ PTT refusé : port série de la radio {} non ouvert, la radio reste en réception.\n";
// {} is the reason.
inline constexpr std::string_view kGuardUnavailableFormat =
    "⚠️ Garde PTT indisponible ({}) : un arrêt brutal du programme pendant l'émission laisserait la "
    "radio en émission.\n";
inline constexpr std::string_view kGuardCannotStartText = "démarrage impossible";

// A guard that cannot start, or dies soon after its start, is started again at once, then after 1 s, 2 s,
// 4 s, ... up to 30 s; one that ran kGuardSettled ends that run (its loss is replaced at once, and said
// again).
inline constexpr milliseconds kGuardRetryFirst{1000};
inline constexpr milliseconds kGuardRetryLongest{30000};
inline constexpr milliseconds kGuardSettled{10000};

// Who keyed: 0 is the link's own writer (or the network client), the proxy ports follow from 1.
using KeyHolder = std::size_t;
inline constexpr KeyHolder kLinkKeyHolder = 0;
inline constexpr std::size_t kMaxKeyHolders = 64;

enum class KeyVerdict {
    Allowed,
    Ending,  // the program is ending: no key from anyone
    NoGuard, // a guard is wanted and none runs
    NoPort,  // a guard is wanted and the radio's port is not open: none can run
};

// What the owner must do after handing in the process's notices.
struct NoticeOutcome {
    bool release = false; // write the release now (ending, or back from a stop while keyed)
    // Back from a stop while keyed: the guard released the radio (at the stop, or once the beat fell
    // silent); whoever held the key is told so, and nobody holds it any more once the release is written.
    bool resumed = false;
};

// When the next guard may be started: a bounded back-off over a run of guards that cannot start or die
// young. Every decision takes an instant.
class GuardRestarts {
  public:
    bool may_start(Instant now) const { return now >= next_start_; }
    // A guard started at `now`.
    void started(Instant now) { started_at_ = now; }
    // The start failed, or the guard started then was found gone at `now`.
    void failed(Instant now);
    // A guard found gone at `now`: young (a failure of the run) or settled (a new run, replaced at once).
    void lost(Instant now);
    // True once the running guard has lasted kGuardSettled: the run of failures ends.
    bool settle(Instant now);
    std::size_t failures() const { return failures_; }
    Instant next_start() const { return next_start_; }

  private:
    std::size_t failures_ = 0;
    Instant next_start_{};
    Instant started_at_{};
};

class KeyingSafety {
  public:
    explicit KeyingSafety(Console& console) : console_(console) {}

    // Each port opened gets a guard from `starter` (none: keys need no guard, as over a network); `port_name`
    // is the port a refusal names when it is not open.
    void guard_with(KeyGuardStarter starter, std::string port_name = {}) {
        starter_ = std::move(starter);
        port_name_ = std::move(port_name);
    }
    // The radio's port opened on `fd`: a guard of its own, armed at once while the radio may be keyed.
    void port_opened(int fd, Instant now);
    // The port closes: the guard lets go first (it must not hold a port the link gave up).
    void port_closing();

    // The ending and the stops the owner read; the ending is kept for good.
    NoticeOutcome take_notices(const ProcessNotices& notices);
    bool ending() const { return ending_; }

    // Whether a PTT on may be written now. A guard found gone is said on the console and started again first
    // (within its back-off); a refusal is said once per cause.
    KeyVerdict may_key(Instant now);
    // What the guard writes should the process vanish now; given before a key, and again when it changes
    // under the key.
    void arm(std::span<const std::uint8_t> release, Instant now);
    // A PTT set was written for `holder`. Once no holder keeps the key down the guard is disarmed.
    void key_written(KeyHolder holder, bool on);
    // The release was written: nobody holds the key any more.
    void released();
    bool keyed() const { return holders_.any(); }
    bool keyed_by(KeyHolder holder) const { return holder < kMaxKeyHolders && holders_.test(holder); }

    // The window thread's key (only the serial link has one): released once its beat is silent for 2 s.
    void window_key_written(bool by_window, std::uint64_t beats, Instant now) {
        window_.ptt_written(by_window, beats, now);
    }
    bool window_silent(std::uint64_t beats, Instant now) { return keyed() && window_.silent(beats, now); }

    // Every pass: an armed guard is beaten when due, a guard gone is said and started again (re-armed).
    void pass(Instant now);
    // The next beat, window look or guard restart; none while nothing is due.
    std::optional<Instant> next_wake(Instant now) const;

    bool guard_running() const { return guard_ != nullptr; }
    bool guard_armed() const { return guard_ && armed_; }

  private:
    // Starts the guard when none runs or it is gone; false when none could be started.
    bool ensure_guard(Instant now);
    bool start_guard(Instant now);
    void disarm();
    // Said once per cause, until a guard settles.
    void tell_guard_trouble(std::string line);
    KeyVerdict refuse(KeyVerdict verdict);

    Console& console_;
    KeyGuardStarter starter_;
    std::string port_name_;
    GuardRestarts restarts_;
    std::optional<std::string> told_trouble_; // the guard's last trouble said
    std::unique_ptr<KeyGuard> guard_;
    int port_fd_ = -1;
    bool armed_ = false;
    std::vector<std::uint8_t> release_; // what the guard was last armed with
    Instant last_beat_{};
    std::bitset<kMaxKeyHolders> holders_;
    WindowKeyWatch window_;
    bool ending_ = false;
    std::optional<KeyVerdict> refusal_told_; // the cause of the last refusal said
    std::optional<std::uint64_t> stops_;     // the stops counted when last handed in
};

} // namespace tavirex
