#pragma once
// Where a link thread waits between passes: until its port has bytes, something was queued for it, or the
// next deadline its decision units computed. The thread sleeps instead of ticking; tests move a hand clock.

#include "comm/radio_command.h"
#include "platform/channel.h"
#include "platform/clock.h"
#include "platform/wake_signal.h"

#include <memory>

namespace tavirex {

// The longest wait: a stop flag set without a command (a link replaced by a newer one) is seen this late.
inline constexpr milliseconds kLongestLinkWait{250};

class LinkWaiter {
  public:
    virtual ~LinkWaiter() = default;
    // `descriptor`: the open port (or socket) to watch, -1 when none is open.
    virtual void wait_until(int descriptor, Instant deadline) = 0;
};

// Without a wake signal (none could be created) a queued command is only seen after this long.
inline constexpr milliseconds kUnsignalledLinkWait{2};

// poll() on the descriptor and on a wake signal that the command channel raises, bounded by the deadline.
class PollLinkWaiter final : public LinkWaiter {
  public:
    // `wake` may be empty.
    PollLinkWaiter(const Clock& clock, std::shared_ptr<const WakeSignal> wake)
        : clock_(clock), wake_(std::move(wake)) {}
    void wait_until(int descriptor, Instant deadline) override;

  private:
    const Clock& clock_;
    std::shared_ptr<const WakeSignal> wake_;
};

// A signal the command channel raises on every send, so a waiting link thread takes a command at once; none
// when the system gives no descriptor (the waits then stay short). The hook is taken off the channel when
// this is dropped: the senders outlive the thread.
class CommandWake {
  public:
    explicit CommandWake(Receiver<RadioCommand>& commands);
    CommandWake(const CommandWake&) = delete;
    CommandWake& operator=(const CommandWake&) = delete;
    ~CommandWake() { commands_.set_change_hook({}); }

    const std::shared_ptr<const WakeSignal>& signal() const { return signal_; }

  private:
    Receiver<RadioCommand>& commands_;
    std::shared_ptr<const WakeSignal> signal_;
};

} // namespace tavirex
