/*
 * Implements the HID interfaces on hidapi, and the wait for new devices on a watch over the hidraw
 * nodes in /dev. HidapiLibrary finds and opens devices, and each opened handle is owned by a
 * HidapiDevice that closes it when destroyed. Failed hidapi calls become error values whose text
 * joins a fixed message with hidapi's own detail, converted to UTF-8.
 */
#include "comm/rc28/hidapi_library.h"

#include "platform/device_node_watch.h"

#include <cwchar>
#include <fmt/format.h>
#include <hidapi.h>

namespace tavirex {
namespace {

// hidapi reports its errors as wide texts (UTF-32 here); the program's error values are UTF-8.
std::string utf8_of(const wchar_t* text) {
    // A null text gives an empty string, which hid_failure takes as no detail.
    std::string out;
    if (!text) return out;
    for (; *text; ++text) {
        auto c = static_cast<char32_t>(*text);
        // Surrogates and values past the Unicode range have no valid UTF-8 form, so they become
        // the replacement character U+FFFD.
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            // Two-byte form: U+00E9 gives C3 A9, the top five bits in the first byte and the low
            // six in the second.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Call it straight after the failed call, since a later hidapi call may replace the stored error.
// A null `device` asks for the error not tied to an open device.
Error hid_failure(std::string_view what, hid_device* device) {
    const std::string detail = utf8_of(hid_error(device));
    return make_error(detail.empty() ? std::string(what) : fmt::format("{} : {}", what, detail));
}

class HidapiDevice final : public HidDevice {
  public:
    // Takes ownership of an open handle. Copying is deleted below because two owners would close
    // it twice.
    explicit HidapiDevice(hid_device* device) : device_(device) {}
    ~HidapiDevice() override { hid_close(device_); }
    HidapiDevice(const HidapiDevice&) = delete;
    HidapiDevice& operator=(const HidapiDevice&) = delete;

    Result<std::size_t> read(std::span<std::uint8_t> buffer, milliseconds timeout) override {
        // hidapi returns 0 on time-out, which passes through as a success of 0 bytes; only a
        // negative count is an error.
        const int got =
            hid_read_timeout(device_, buffer.data(), buffer.size(), static_cast<int>(timeout.count()));
        if (got < 0) return hid_failure("lecture HID impossible", device_);
        return static_cast<std::size_t>(got);
    }

    Status write(std::span<const std::uint8_t> report) override {
        const int written = hid_write(device_, report.data(), report.size());
        // The sign is tested before the cast below, which would turn -1 into a huge size and
        // report a short write instead.
        if (written < 0) return hid_failure("écriture HID impossible", device_);
        if (static_cast<std::size_t>(written) != report.size())
            return make_error(
                fmt::format("écriture HID incomplète ({} octets sur {})", written, report.size()));
        return {};
    }

  private:
    hid_device* device_;
};

class HidrawArrivals final : public HidArrivals {
  public:
    explicit HidrawArrivals(DeviceNodeWatch watch) : watch_(std::move(watch)) {}
    void forget() override { watch_.discard_changes(); }
    // The result is dropped because the caller looks at the device list again whether a node
    // changed or the limit passed.
    void wait(milliseconds limit) override { (void)watch_.wait(limit); }

  private:
    DeviceNodeWatch watch_;
};

} // namespace

// Returns null when the watch cannot be opened, so check the result before use.
std::unique_ptr<HidArrivals> watch_hidraw_arrivals() {
    Result<DeviceNodeWatch> watch = DeviceNodeWatch::open("/dev", "hidraw");
    if (!watch) return nullptr;
    return std::make_unique<HidrawArrivals>(std::move(*watch));
}

Status HidapiLibrary::init() {
    if (initialised_) return {};
    if (hid_init() != 0) return hid_failure("initialisation HID impossible", nullptr);
    // Set only after success, so a failed start can be tried again.
    initialised_ = true;
    return {};
}

std::vector<HidDeviceInfo> HidapiLibrary::enumerate(std::uint16_t vendor_id, std::uint16_t product_id) {
    std::vector<HidDeviceInfo> devices;
    hid_device_info* list = hid_enumerate(vendor_id, product_id);
    for (const hid_device_info* d = list; d; d = d->next)
        devices.push_back(HidDeviceInfo{d->path ? d->path : "", d->vendor_id, d->product_id});
    // The entries own copies of the paths, so the list can be freed before they are returned.
    hid_free_enumeration(list);
    return devices;
}

Result<std::unique_ptr<HidDevice>> HidapiLibrary::open(std::uint16_t vendor_id, std::uint16_t product_id) {
    // The null serial number accepts any unit with this vendor and product.
    hid_device* device = hid_open(vendor_id, product_id, nullptr);
    if (!device) return hid_failure("ouverture HID impossible", nullptr);
    return std::unique_ptr<HidDevice>(std::make_unique<HidapiDevice>(device));
}

} // namespace tavirex
