#pragma once
// The RC-28 knob thread: waits for the knob, reports its turns and keys as Rc28Event values, lights its lamps
// as the Rc28Leds messages say, and looks for it again a second after it is unplugged (a key held at that
// moment is reported released first, so a transmitter keyed from the knob is unkeyed). While it is absent the
// search runs every second, or, where the device folder is watched, whenever a device node arrives. It writes
// nothing to the console. The HID library and the pauses come from outside, so every pass runs in tests
// against a scripted device without sleeping.

#include "comm/byte_sink.h"
#include "comm/radio_model.h"
#include "comm/rc28/hid_device.h"
#include "comm/rc28/rc28_event.h"
#include "comm/rc28/rc28_reports.h"
#include "platform/channel.h"
#include "platform/repaint.h"
#include "platform/result.h"

#include <array>
#include <memory>

namespace tavirex {

inline constexpr std::uint16_t kRc28VendorId = 0x0C26;
inline constexpr std::uint16_t kRc28ProductId = 0x001E;
inline constexpr milliseconds kRc28RetryInterval{1000};
// With arrivals watched, an absent knob is looked for when a device node arrives, and at least this often.
inline constexpr milliseconds kRc28ArrivalWaitLimit{60000};
inline constexpr milliseconds kRc28ReadTimeout{20};
inline constexpr std::size_t kRc28ReadBufferSize = 64;

// The fourth lamp lit, the others off, until the first Rc28Leds arrives.
inline constexpr Rc28Leds kRc28InitialLamps{false, false, false, true};

class Rc28Knob {
  public:
    // Without `arrivals`, an absent knob is looked for every second.
    Rc28Knob(HidLibrary& hid, HidArrivals* arrivals, Sleeper& sleeper, Sender<Rc28Event> events,
             Receiver<Rc28Leds> lamps, std::shared_ptr<RepaintHandle> repaint);

    // One pass. Searching: one attempt to open the knob, with the 1 s pause when it does not open (or, when
    // none is listed and arrivals are watched, the wait for the next arrival). Open: one read of up to 20 ms
    // and the lamp messages waiting. False once the lamp channel is found closed: the thread ends. The lamp
    // channel is looked at only while the knob is open.
    bool run_pass();

    bool knob_open() const { return device_ != nullptr; }

  private:
    void search();
    void wait_for_arrival();
    bool serve();
    void take_report(std::span<const std::uint8_t> bytes);
    bool take_lamp_messages();
    void send(const Rc28Event& event);

    HidLibrary& hid_;
    HidArrivals* arrivals_;
    Sleeper& sleeper_;
    Sender<Rc28Event> events_;
    Receiver<Rc28Leds> lamps_rx_;
    std::shared_ptr<RepaintHandle> repaint_;
    bool initialised_ = false;
    std::unique_ptr<HidDevice> device_;
    Rc28Leds lamps_ = kRc28InitialLamps;
    Rc28Keys last_keys_;
    std::array<std::uint8_t, kRc28ReadBufferSize> buffer_{};
};

// The thread's body over hidapi: passes until the lamp channel closes while the knob is open. Everything it
// uses lives on its own stack or behind the shared pointers it was given, so a process that ends while it
// still searches has nothing of it to destroy.
void run_rc28_knob(Sender<Rc28Event> events, Receiver<Rc28Leds> lamps,
                   std::shared_ptr<RepaintHandle> repaint);

// Starts run_rc28_knob on a detached thread with a 2 MiB stack.
Status start_rc28_knob_thread(Sender<Rc28Event> events, Receiver<Rc28Leds> lamps,
                              std::shared_ptr<RepaintHandle> repaint);

} // namespace tavirex
