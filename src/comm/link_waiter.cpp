#include "comm/link_waiter.h"

#include "platform/ending_notice.h"

#include <algorithm>
#include <poll.h>

namespace tavirex {

void PollLinkWaiter::wait_until(int descriptor, Instant deadline) {
    const Instant now = clock_.now();
    deadline = std::min(deadline, now + (wake_ ? kLongestLinkWait : kUnsignalledLinkWait));
    // Rounded up: waking a little late keeps every "at least" interval.
    const auto wait = deadline > now ? std::chrono::ceil<milliseconds>(deadline - now) : milliseconds(0);
    // poll() skips a negative descriptor. The ending notice wakes the link once; after it, the pass has
    // released the key and the notice (which stays readable) is left out.
    pollfd fds[3] = {{wake_ ? wake_->descriptor() : -1, POLLIN, 0},
                     {descriptor, POLLIN, 0},
                     {ending_announced() ? -1 : ending_descriptor(), POLLIN, 0}};
    if (::poll(fds, 3, static_cast<int>(wait.count())) > 0 && (fds[0].revents & POLLIN) != 0) wake_->clear();
}

CommandWake::CommandWake(Receiver<RadioCommand>& commands) : commands_(commands) {
    auto created = WakeSignal::create();
    if (!created) return;
    signal_ = std::make_shared<const WakeSignal>(std::move(*created));
    commands_.set_change_hook([wake = signal_] { wake->raise(); });
}

} // namespace tavirex
