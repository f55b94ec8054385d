/*
 * Checks which changes end a wait, using real files made and re-permissioned in a temporary
 * folder. Changes are kept from the moment the watch is opened, not only while a wait runs, so the
 * steps depend on their order: each wait or discard has to use up what came before it, or the next
 * expectation would see old changes.
 */
#include "platform/device_node_watch.h"
#include "support/temp_working_folder.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>

namespace tavirex {
namespace {

using test_support::TempWorkingFolder;

void touch(const std::filesystem::path& path) {
    std::ofstream(path).put('x');
}

TEST(DeviceNodeWatch, WaitsForANodeOfItsKindAndNoOther) {
    TempWorkingFolder folder;
    Result<DeviceNodeWatch> watch = DeviceNodeWatch::open(folder.path().string(), "hidraw");
    ASSERT_TRUE(watch) << watch.error();

    touch(folder.path() / "ttyUSB0");
    EXPECT_FALSE(watch->wait(milliseconds(50)));

    touch(folder.path() / "hidraw0"); // made before the wait: still seen
    EXPECT_TRUE(watch->wait(milliseconds(5000)));
    EXPECT_FALSE(watch->wait(milliseconds(20)));

    // Access rights given after creation count as an arrival; changes before a discard do not.
    ::chmod((folder.path() / "hidraw0").c_str(), 0666);
    watch->discard_changes();
    EXPECT_FALSE(watch->wait(milliseconds(20)));
    // The change has to come from a second thread, since the wait blocks this one.
    std::thread later([&] {
        std::this_thread::sleep_for(milliseconds(100));
        ::chmod((folder.path() / "hidraw0").c_str(), 0600);
    });
    EXPECT_TRUE(watch->wait(milliseconds(10000)));
    later.join();
}

TEST(DeviceNodeWatch, MissingFolderIsAnError) {
    Result<DeviceNodeWatch> watch = DeviceNodeWatch::open("/nonexistent-tavirex-folder", "hidraw");
    ASSERT_FALSE(watch);
    EXPECT_NE(watch.error().find("/nonexistent-tavirex-folder"), std::string::npos);
}

} // namespace
} // namespace tavirex
