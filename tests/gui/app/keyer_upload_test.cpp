// The slot editor's upload into "samples" and the duration of a sound file, in a temporary working folder
// with MP3 files made by the test.

#include "gui/app/app_state.h"
#include "gui/app/keyer_upload.h"
#include "support/mp3_files.h"
#include "support/temp_working_folder.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace tavirex {
namespace {

namespace fs = std::filesystem;

std::string content(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class KeyerUploadTest : public testing::Test {
  protected:
    void SetUp() override {
        fs::create_directory("elsewhere");
        ASSERT_TRUE(test_support::make_mp3_tone("elsewhere/cq.mp3", 2.5));
        ASSERT_TRUE(test_support::make_mp3_tone("elsewhere/short.mp3", 0.4));
    }
    test_support::TempWorkingFolder folder_;
    KeyerSlots slots = initial_keyer_slots();
};

TEST_F(KeyerUploadTest, CopiesIntoSamplesAndTakesTheSoundsLength) {
    const auto upload = upload_keyer_file(fs::absolute("elsewhere/cq.mp3"), slots, 0);
    ASSERT_TRUE(upload);
    EXPECT_EQ(upload->mp3path, "samples/cq.mp3");
    EXPECT_EQ(content("samples/cq.mp3"), content("elsewhere/cq.mp3"));
    ASSERT_TRUE(upload->duration);
    EXPECT_NEAR(*upload->duration, 2.5, 0.03);
    // A sound shorter than a second transmits for the shortest length.
    const auto short_one = upload_keyer_file("elsewhere/short.mp3", slots, 1);
    ASSERT_TRUE(short_one && short_one->duration);
    EXPECT_EQ(*short_one->duration, kKeyerMinSeconds);
}

TEST_F(KeyerUploadTest, AFileOntoItselfIsASuccessAndStaysWhole) {
    ASSERT_TRUE(upload_keyer_file("elsewhere/cq.mp3", slots, 0));
    slots[0].mp3path = "samples/cq.mp3";
    const std::string before = content("samples/cq.mp3");
    for (const fs::path& chosen : {fs::path("samples/cq.mp3"), fs::absolute("samples/cq.mp3"),
                                   fs::path("samples/../samples/cq.mp3")}) {
        SCOPED_TRACE(chosen.string());
        const auto upload = upload_keyer_file(chosen, slots, 0);
        ASSERT_TRUE(upload);
        EXPECT_EQ(upload->mp3path, "samples/cq.mp3");
        EXPECT_EQ(content("samples/cq.mp3"), before);
        EXPECT_TRUE(upload->duration);
    }
    // Chosen for another slot, the same file is shared: nothing is copied over anything.
    const auto shared = upload_keyer_file("samples/cq.mp3", slots, 5);
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared->mp3path, "samples/cq.mp3");
}

TEST_F(KeyerUploadTest, ANameAnotherSlotUsesGetsADistinctName) {
    ASSERT_TRUE(upload_keyer_file("elsewhere/cq.mp3", slots, 2));
    slots[2].mp3path = "samples/cq.mp3";
    const std::string slot_two_sound = content("samples/cq.mp3");
    fs::create_directory("other");
    ASSERT_TRUE(test_support::make_mp3_tone("other/cq.mp3", 1.5, 22050));

    const auto upload = upload_keyer_file("other/cq.mp3", slots, 7);
    ASSERT_TRUE(upload);
    EXPECT_EQ(upload->mp3path, "samples/cq-2.mp3");
    EXPECT_EQ(content("samples/cq.mp3"), slot_two_sound); // slot 3's sound is untouched
    EXPECT_EQ(content("samples/cq-2.mp3"), content("other/cq.mp3"));
    slots[7].mp3path = upload->mp3path;

    // The same slot uploading another cq.mp3 reuses its own name; a third slot gets the next one.
    EXPECT_EQ(upload_keyer_file("elsewhere/cq.mp3", slots, 7)->mp3path, "samples/cq-2.mp3");
    EXPECT_EQ(content("samples/cq-2.mp3"), content("elsewhere/cq.mp3"));
    EXPECT_EQ(upload_keyer_file("other/cq.mp3", slots, 9)->mp3path, "samples/cq-3.mp3");
    // A file of that name that no slot uses is replaced.
    EXPECT_EQ(upload_keyer_file("other/cq.mp3", slots, 2)->mp3path, "samples/cq.mp3");
}

TEST_F(KeyerUploadTest, WhatCannotBeCopiedOrDecoded) {
    EXPECT_FALSE(upload_keyer_file("elsewhere/missing.mp3", slots, 0));
    EXPECT_FALSE(upload_keyer_file("elsewhere/", slots, 0));
    EXPECT_FALSE(upload_keyer_file("", slots, 0));
    // A text file is copied and its path kept; its length is unknown.
    std::ofstream("elsewhere/notes.mp3") << "not a sound\n";
    const auto text = upload_keyer_file("elsewhere/notes.mp3", slots, 0);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->mp3path, "samples/notes.mp3");
    EXPECT_FALSE(text->duration);

    EXPECT_FALSE(keyer_file_duration("").ok());
    EXPECT_FALSE(keyer_file_duration("elsewhere/missing.mp3").ok());
    const auto unknown = keyer_file_duration("elsewhere/notes.mp3");
    ASSERT_TRUE(unknown.ok());
    EXPECT_FALSE(*unknown);
}

} // namespace
} // namespace tavirex
