#pragma once
// HidLibrary over hidapi's hidraw back end (the knob's /dev/hidraw node; see the udev rule in resources/).

#include "comm/rc28/hid_device.h"

namespace tavirex {

class HidapiLibrary final : public HidLibrary {
  public:
    Status init() override;
    std::vector<HidDeviceInfo> enumerate(std::uint16_t vendor_id, std::uint16_t product_id) override;
    Result<std::unique_ptr<HidDevice>> open(std::uint16_t vendor_id, std::uint16_t product_id) override;

  private:
    bool initialised_ = false;
};

// Arrivals of /dev/hidraw* nodes (created, or given new access rights by the device manager); none when the
// folder cannot be watched.
std::unique_ptr<HidArrivals> watch_hidraw_arrivals();

} // namespace tavirex
