#include "comm/rc28/rc28_knob.h"

#include "comm/rc28/hidapi_library.h"
#include "platform/thread.h"

#include <algorithm>

namespace tavirex {

Rc28Knob::Rc28Knob(HidLibrary& hid, HidArrivals* arrivals, Sleeper& sleeper, Sender<Rc28Event> events,
                   Receiver<Rc28Leds> lamps, std::shared_ptr<RepaintHandle> repaint)
    : hid_(hid), arrivals_(arrivals), sleeper_(sleeper), events_(std::move(events)),
      lamps_rx_(std::move(lamps)), repaint_(std::move(repaint)) {}

bool Rc28Knob::run_pass() {
    if (!device_) {
        search();
        return true;
    }
    return serve();
}

void Rc28Knob::search() {
    if (!initialised_) {
        if (!hid_.init()) return sleeper_.sleep_for(kRc28RetryInterval);
        initialised_ = true;
    }
    if (arrivals_) arrivals_->forget();
    // Only a listed knob is opened: with none plugged in, a search is one filtered look at the device list.
    if (hid_.enumerate(kRc28VendorId, kRc28ProductId).empty()) return wait_for_arrival();
    Result<std::unique_ptr<HidDevice>> opened = hid_.open(kRc28VendorId, kRc28ProductId);
    if (!opened) return sleeper_.sleep_for(kRc28RetryInterval);
    device_ = std::move(*opened);
    send(rc28_connected_event(true));
    (void)device_->write(rc28_lamp_report(lamps_)); // a failed write is made good by the next message
}

// Waking every second costs an idle program measurable time; a watched device folder says when to look again.
void Rc28Knob::wait_for_arrival() {
    if (arrivals_)
        arrivals_->wait(kRc28ArrivalWaitLimit);
    else
        sleeper_.sleep_for(kRc28RetryInterval);
}

bool Rc28Knob::serve() {
    Result<std::size_t> got = device_->read(buffer_, kRc28ReadTimeout);
    if (!got) {
        // A knob unplugged with its transmit key held releases the key: whoever keyed unkeys.
        if (last_keys_ != Rc28Keys{}) {
            last_keys_ = Rc28Keys{};
            send(rc28_buttons_event(false, false, false));
        }
        send(rc28_connected_event(false));
        device_.reset();
        sleeper_.sleep_for(kRc28RetryInterval);
        return true;
    }
    take_report(std::span<const std::uint8_t>(buffer_.data(), std::min(*got, buffer_.size())));
    return take_lamp_messages();
}

void Rc28Knob::take_report(std::span<const std::uint8_t> bytes) {
    const std::optional<Rc28InputReport> report = decode_rc28_input(bytes);
    if (!report) return;
    if (report->turn) send(rc28_turn_event(*report->turn));
    if (report->keys != last_keys_) {
        last_keys_ = report->keys;
        send(rc28_buttons_event(last_keys_.tx, last_keys_.f1, last_keys_.f2));
    }
}

bool Rc28Knob::take_lamp_messages() {
    for (;;) {
        Received<Rc28Leds> message = lamps_rx_.try_recv();
        switch (message.status) {
        case RecvStatus::Empty:
            return true;
        case RecvStatus::Closed:
            device_.reset();
            return false;
        case RecvStatus::Value:
            lamps_ = *message.value;
            // A failed write leaves the rest for after the next read.
            if (!device_->write(rc28_lamp_report(lamps_))) return true;
            break;
        }
    }
}

void Rc28Knob::send(const Rc28Event& event) {
    (void)events_.try_send(event); // the GUI may be gone; the repaint is asked for all the same
    repaint_->request_repaint();
}

void run_rc28_knob(Sender<Rc28Event> events, Receiver<Rc28Leds> lamps,
                   std::shared_ptr<RepaintHandle> repaint) {
    HidapiLibrary hid;
    const std::unique_ptr<HidArrivals> arrivals = watch_hidraw_arrivals();
    ThreadSleeper sleeper;
    Rc28Knob knob(hid, arrivals.get(), sleeper, std::move(events), std::move(lamps), std::move(repaint));
    while (knob.run_pass()) {
    }
}

Status start_rc28_knob_thread(Sender<Rc28Event> events, Receiver<Rc28Leds> lamps,
                              std::shared_ptr<RepaintHandle> repaint) {
    struct Ends {
        Sender<Rc28Event> events;
        Receiver<Rc28Leds> lamps;
        std::shared_ptr<RepaintHandle> repaint;
    };
    // The thread body must be copyable; the channel ends are not, so they travel in one shared holder.
    auto ends = std::make_shared<Ends>(Ends{std::move(events), std::move(lamps), std::move(repaint)});
    return start_detached_thread("rc28-knob", [ends] {
        run_rc28_knob(std::move(ends->events), std::move(ends->lamps), std::move(ends->repaint));
    });
}

} // namespace tavirex
