#pragma once
// The fixture of the tests that sound through the test sound server (scripts/test-services): skipped
// without the server, the audio layer able to start, and a temporary working folder for the files they make.

#include "audio/audio_layer_use.h"
#include "support/sound_server.h"
#include "support/temp_working_folder.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>

namespace tavirex::test_support {

class SoundServerFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        TAVIREX_REQUIRE_SOUND_SERVER();
        ASSERT_TRUE(AudioLayerUse::start().ok()); // started and stopped again at once
    }
    TempWorkingFolder working_;
    std::filesystem::path folder_ = working_.path();
};

// An idle null sink finishes its current 2 s block before it takes a new stream's short latency, so the
// first two seconds through it come late and in one burst (see let_bridge_settle; a recording of its
// monitor starts with it); real sound cards do not.
inline void let_null_sinks_settle() {
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
}

// A bridge just started over an idle null sink: that first block, left queued as a surplus, is trimmed once
// it has lasted three seconds (the bridge never trims a block that may yet drain).
inline void let_bridge_settle() {
    std::this_thread::sleep_for(std::chrono::milliseconds(6000));
}

} // namespace tavirex::test_support
