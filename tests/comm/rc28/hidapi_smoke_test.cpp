// hidapi itself on this machine: it initialises and lists what is there without failing. Machines without USB
// (containers, CI) have no hidraw node at all, so the list is empty and no knob opens.

#include "comm/rc28/hidapi_library.h"
#include "comm/rc28/rc28_knob.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace tavirex {
namespace {

std::size_t hidraw_nodes() {
    std::size_t n = 0;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/dev", ec))
        if (entry.path().filename().string().starts_with("hidraw")) ++n;
    return n;
}

TEST(HidapiSmoke, InitialisesListsEveryHidrawNodeAndOpensNoMissingDevice) {
    HidapiLibrary hid;
    ASSERT_TRUE(hid.init());
    ASSERT_TRUE(hid.init()); // again: nothing happens
    const std::vector<HidDeviceInfo> all = hid.enumerate(0, 0);
    EXPECT_EQ(all.size(), hidraw_nodes());
    for (const HidDeviceInfo& d : all)
        EXPECT_FALSE(d.path.empty());
    for (const HidDeviceInfo& d : hid.enumerate(kRc28VendorId, kRc28ProductId)) {
        EXPECT_EQ(d.vendor_id, kRc28VendorId);
        EXPECT_EQ(d.product_id, kRc28ProductId);
    }
    // No maker uses this pair: the open fails with a text.
    Result<std::unique_ptr<HidDevice>> missing = hid.open(0xFFFF, 0xFFFE);
    ASSERT_FALSE(missing);
    EXPECT_FALSE(missing.error().empty());
}

} // namespace
} // namespace tavirex
