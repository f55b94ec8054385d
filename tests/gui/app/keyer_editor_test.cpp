// The slot editor's work between frames: the upload dialog polled without waiting (a small program stands in
// for the desktop's dialog), the copy into the slot, and the save made when typing pauses, not per keystroke.

#include "app_test_support.h"
#include "database/database.h"
#include "database/settings_store.h"
#include "gui/app/keyer_editor.h"
#include "gui/app/keyer_loop.h"
#include "support/mp3_files.h"

#include <gtest/gtest.h>
#include <thread>

namespace tavirex {
namespace {

using namespace std::chrono_literals;
using testing_support::AppHarness;
using testing_support::TempWorkingFolder;

class KeyerEditorTest : public testing::Test {
  protected:
    void SetUp() override {
        (void)init_database();
        std::filesystem::create_directory("elsewhere");
        ASSERT_TRUE(test_support::make_mp3_tone("elsewhere/cq.mp3", 2.5));
    }
    // A dialog that answers `path` after a short while.
    static std::vector<std::string> dialog_answering(const std::string& path) {
        return {"sh", "-c", "sleep 0.2; printf '%s\\n' \"$0\"", path};
    }
    // Frames every 10 ms until the dialog has answered (at most 5 s).
    void frames_until_answered() {
        for (int i = 0; i < 500 && h.state.keyer.editor.upload_dialog; ++i) {
            h.frame();
            std::this_thread::sleep_for(10ms);
        }
    }
    std::string stored(const std::string& key) {
        const SettingsMap settings = load_settings();
        const auto it = settings.find(key);
        return it == settings.end() ? "(none)" : it->second;
    }

    TempWorkingFolder folder;
    AppHarness h;
};

TEST_F(KeyerEditorTest, TheChosenFileIsCopiedIntoTheSlotWhileFramesGoOn) {
    h.state.keyer.current_slot = 3;
    h.state.keyer.keyer_error = "old";
    begin_keyer_upload(h.state, dialog_answering(std::filesystem::absolute("elsewhere/cq.mp3").string()));
    ASSERT_TRUE(h.state.keyer.editor.upload_dialog);
    h.state.keyer.current_slot = 5; // the answer goes to the slot the dialog was opened for
    h.frame();
    EXPECT_FALSE(h.repaint->delays.empty()); // an open dialog asks for frames
    frames_until_answered();
    ASSERT_FALSE(h.state.keyer.editor.upload_dialog);
    const KeyerSlot& slot = h.state.keyer.slots[3];
    EXPECT_EQ(slot.mp3path, "samples/cq.mp3");
    EXPECT_NEAR(slot.duration, 2.5, 0.03);
    EXPECT_FALSE(h.state.keyer.keyer_error);
    EXPECT_EQ(stored("keyer_mp3path_3"), "samples/cq.mp3");
    EXPECT_TRUE(h.state.keyer.slots[5].mp3path.empty());
}

TEST_F(KeyerEditorTest, ACancelledDialogOrARunningLoopChangesNothing) {
    begin_keyer_upload(h.state, {"sh", "-c", "exit 1"});
    frames_until_answered();
    EXPECT_TRUE(h.state.keyer.slots[0].mp3path.empty());

    begin_keyer_upload(h.state, dialog_answering("elsewhere/cq.mp3"));
    start_keyer_loop(h.state.keyer);
    frames_until_answered();
    EXPECT_TRUE(h.state.keyer.slots[0].mp3path.empty());
    EXPECT_FALSE(std::filesystem::exists("samples/cq.mp3"));
    EXPECT_EQ(stored("keyer_mp3path_0"), "(none)");
}

TEST_F(KeyerEditorTest, TypingIsSavedOncePausedOrWhenTheFieldIsLeft) {
    h.state.keyer.slots[0].label = "CQ";
    h.state.keyer.editor.save.edited(h.state.now());
    h.advance(200ms);
    h.state.keyer.slots[0].label = "CQ DX";
    h.state.keyer.editor.save.edited(h.state.now());
    h.frame();
    h.advance(499ms);
    h.frame();
    EXPECT_EQ(stored("keyer_label_0"), "(none)"); // still typing
    EXPECT_FALSE(h.repaint->delays.empty());     // a frame is asked for when the save falls due
    h.advance(1ms);
    h.frame();
    EXPECT_EQ(stored("keyer_label_0"), "CQ DX");

    h.state.keyer.slots[0].label = "CQ CQ";
    h.state.keyer.editor.save.edited(h.state.now());
    save_keyer_edits(h.state, *h.repaint, true); // the field was left
    EXPECT_EQ(stored("keyer_label_0"), "CQ CQ");
}

} // namespace
} // namespace tavirex
