#include "gui/shell/chord_batch.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tavirex::shell {
namespace {

constexpr std::uint16_t kCtrl = 0x40;
constexpr std::uint16_t kShift = 0x01;

KeyNote press(std::uint16_t mods, bool modifier = false) {
    return {true, modifier, mods};
}
KeyNote release(std::uint16_t mods, bool modifier = false) {
    return {false, modifier, mods};
}

// The frames a run of key events arriving at once is spread over, as 'frame index' per event: an event that
// does not fit starts the next frame.
std::vector<int> frames_of(const std::vector<KeyNote>& notes) {
    ChordBatch batch;
    std::vector<int> frames;
    int frame = 0;
    for (const KeyNote& note : notes) {
        if (!batch.fits(note)) {
            batch.start();
            ++frame;
        }
        batch.add(note);
        frames.push_back(frame);
    }
    return frames;
}

struct Case {
    std::string name;
    std::vector<KeyNote> notes;
    std::vector<int> frames;
};

TEST(ChordBatch, AKeyIsSeenWithTheModifiersItWasPressedWith) {
    const std::vector<Case> cases{
        // Ctrl down, A down, Ctrl up, A up within a millisecond (xdotool key ctrl+a).
        {"quick Ctrl+A", {press(kCtrl, true), press(kCtrl), release(0, true), release(0)}, {0, 0, 1, 1}},
        {"A released before Ctrl",
         {press(kCtrl, true), press(kCtrl), release(kCtrl), release(0, true)},
         {0, 0, 0, 1}},
        {"plain typing", {press(0), release(0), press(0), release(0)}, {0, 0, 0, 0}},
        {"a capital typed with Shift",
         {press(kShift, true), press(kShift), release(0, true), release(0)},
         {0, 0, 1, 1}},
        {"modifiers alone",
         {press(kCtrl, true), press(kCtrl | kShift, true), release(kShift, true)},
         {0, 0, 0}},
        {"two chords in a row",
         {press(kCtrl, true), press(kCtrl), release(0, true), release(0), press(kCtrl, true), press(kCtrl),
          release(0, true)},
         {0, 0, 1, 1, 1, 1, 2}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(frames_of(c.notes), c.frames) << c.name;
}

TEST(ChordBatch, ANewFrameTakesAnyChange) {
    ChordBatch batch;
    batch.add(press(kCtrl));
    EXPECT_FALSE(batch.fits(release(0, true)));
    batch.start();
    EXPECT_TRUE(batch.fits(release(0, true)));
}

} // namespace
} // namespace tavirex::shell
