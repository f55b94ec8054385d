#pragma once
// A scripted USB HID library for the knob thread's tests: whether the knob is listed and opens, the input
// reports (or failures) each read returns, which writes fail, and a log of every call in order. Used from one
// thread (the test drives the knob's passes itself).

#include "comm/byte_sink.h"
#include "comm/rc28/hid_device.h"

#include <algorithm>
#include <deque>
#include <fmt/format.h>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace tavirex::test_support {

struct ReadFailure {};
// One read: the bytes of a report (empty for a time-out) or a failure.
using ScriptedRead = std::variant<std::vector<std::uint8_t>, ReadFailure>;

struct FakeHidScript {
    bool listed = true;             // the knob appears in the device list
    int init_failures = 0;          // the first inits that fail
    int open_failures = 0;          // the first opens that fail
    std::deque<ScriptedRead> reads; // a time-out once empty
    std::deque<bool> write_results; // success once empty
    std::vector<std::vector<std::uint8_t>> written;
    std::vector<std::string> calls; // "init", "enumerate", "open", "read", "write", "close"
    int open_devices = 0;

    // Every call but the reads (time-outs make most of a log).
    std::vector<std::string> calls_without_reads() const {
        std::vector<std::string> out;
        std::copy_if(calls.begin(), calls.end(), std::back_inserter(out),
                     [](const auto& c) { return c != "read"; });
        return out;
    }
};

class FakeHidDevice final : public HidDevice {
  public:
    explicit FakeHidDevice(FakeHidScript& script) : script_(script) { ++script_.open_devices; }
    ~FakeHidDevice() override {
        script_.calls.push_back("close");
        --script_.open_devices;
    }
    Result<std::size_t> read(std::span<std::uint8_t> buffer, milliseconds) override {
        script_.calls.push_back("read");
        if (script_.reads.empty()) return std::size_t{0};
        ScriptedRead next = std::move(script_.reads.front());
        script_.reads.pop_front();
        if (std::holds_alternative<ReadFailure>(next)) return make_error("device unplugged");
        const auto& bytes = std::get<0>(next);
        const std::size_t n = std::min(bytes.size(), buffer.size());
        std::copy_n(bytes.begin(), n, buffer.begin());
        return n;
    }
    Status write(std::span<const std::uint8_t> report) override {
        script_.calls.push_back("write");
        bool ok = true;
        if (!script_.write_results.empty()) {
            ok = script_.write_results.front();
            script_.write_results.pop_front();
        }
        if (!ok) return make_error("write refused");
        script_.written.emplace_back(report.begin(), report.end());
        return {};
    }

  private:
    FakeHidScript& script_;
};

class FakeHidLibrary final : public HidLibrary {
  public:
    explicit FakeHidLibrary(FakeHidScript& script) : script_(script) {}
    Status init() override {
        script_.calls.push_back("init");
        if (script_.init_failures > 0 && script_.init_failures--) return make_error("no HID");
        return {};
    }
    std::vector<HidDeviceInfo> enumerate(std::uint16_t vendor_id, std::uint16_t product_id) override {
        script_.calls.push_back("enumerate");
        if (!script_.listed) return {};
        return {HidDeviceInfo{"/dev/hidraw0", vendor_id, product_id}};
    }
    Result<std::unique_ptr<HidDevice>> open(std::uint16_t vendor_id, std::uint16_t product_id) override {
        script_.calls.push_back(fmt::format("open {:04x}:{:04x}", vendor_id, product_id));
        if (script_.open_failures > 0 && script_.open_failures--) return make_error("busy");
        return std::unique_ptr<HidDevice>(std::make_unique<FakeHidDevice>(script_));
    }

  private:
    FakeHidScript& script_;
};

// Device arrivals as the knob waits for them: each call is logged with the script's calls.
class FakeHidArrivals final : public HidArrivals {
  public:
    explicit FakeHidArrivals(FakeHidScript& script) : script_(script) {}
    void forget() override { script_.calls.push_back("forget"); }
    void wait(std::chrono::milliseconds limit) override {
        script_.calls.push_back(fmt::format("wait {}", limit.count()));
    }

  private:
    FakeHidScript& script_;
};

class RecordingSleeper final : public Sleeper {
  public:
    void sleep_for(std::chrono::milliseconds duration) override { sleeps.push_back(duration); }
    std::vector<std::chrono::milliseconds> sleeps;
};

} // namespace tavirex::test_support
