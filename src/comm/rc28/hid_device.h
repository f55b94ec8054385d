#pragma once
// The little of a USB HID library that the knob thread needs, behind an interface so the thread's loop runs
// in tests against a scripted device: initialise, list and open devices by vendor and product, read one input
// report with a time-out, write one output report.

#include "platform/clock.h"
#include "platform/result.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace tavirex {

class HidDevice {
  public:
    virtual ~HidDevice() = default; // closes the device
    // Waits up to `timeout` for one input report and copies it into `buffer`; 0 bytes on time-out.
    virtual Result<std::size_t> read(std::span<std::uint8_t> buffer, milliseconds timeout) = 0;
    // Writes one output report, its report ID first; a short write is a failure.
    virtual Status write(std::span<const std::uint8_t> report) = 0;
};

struct HidDeviceInfo {
    std::string path;
    std::uint16_t vendor_id = 0;
    std::uint16_t product_id = 0;
};

class HidLibrary {
  public:
    virtual ~HidLibrary() = default;
    // Prepares the library; calling it again after a success does nothing.
    virtual Status init() = 0;
    // The devices present with this vendor and product (0 matches any); no device is no failure.
    virtual std::vector<HidDeviceInfo> enumerate(std::uint16_t vendor_id, std::uint16_t product_id) = 0;
    // Opens the first device with this vendor and product.
    virtual Result<std::unique_ptr<HidDevice>> open(std::uint16_t vendor_id, std::uint16_t product_id) = 0;
};

// Tells when HID devices may have been plugged in, so the search for an absent knob sleeps until then instead
// of waking every second.
class HidArrivals {
  public:
    virtual ~HidArrivals() = default;
    // Forgets the arrivals seen so far; called before each look at the device list.
    virtual void forget() = 0;
    // Returns when a device may have arrived since the last forget(), or after `limit`.
    virtual void wait(milliseconds limit) = 0;
};

} // namespace tavirex
