/*
 * Checks how per-frame window options are compared with a record of what was already applied, so
 * that only differences become window commands. A test seeds the record with applied_at_creation,
 * then passes option sets through the fixture's frame(), which updates the record and returns the
 * commands of that call. The record persists between calls, so the order of frames within a test
 * matters.
 */
#include "gui/shell/viewport_options.h"
#include "recording_commands.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tavirex::shell {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::RecordingWindow;

ViewportOptions opening(Vec2 pos, Vec2 size) {
    ViewportOptions o;
    o.title = "VFO";
    o.position = pos;
    o.inner_size = size;
    o.min_inner_size = Vec2{460, 548};
    return o;
}

// Position and inner size are absent here, not zero: the empty arguments fill the optionals only
// until reset() clears them.
ViewportOptions open_frame() {
    ViewportOptions o = opening({}, {});
    o.position.reset();
    o.inner_size.reset();
    return o;
}

struct OptionsTest : ::testing::Test {
    RecordingWindow window;
    AppliedOptions applied;
    std::vector<std::string> frame(const ViewportOptions& o) {
        apply_option_changes(o, applied, window);
        return window.take();
    }
};

TEST_F(OptionsTest, TheCreationOptionsCountAsApplied) {
    const ViewportOptions o = opening({100, 100}, {460, 548});
    applied = applied_at_creation(o);
    EXPECT_THAT(frame(o), IsEmpty());
    EXPECT_THAT(frame(open_frame()), IsEmpty());
}

TEST_F(OptionsTest, OnlyChangedValuesAreSent) {
    applied = applied_at_creation(open_frame());
    ViewportOptions o = open_frame();
    o.title = "VFO 2";
    o.min_inner_size = Vec2{300, 200};
    EXPECT_THAT(frame(o), ElementsAre("title VFO 2", "min 300 200"));
    EXPECT_THAT(frame(o), IsEmpty());
    o.always_on_top = true;
    o.resizable = false;
    EXPECT_THAT(frame(o), ElementsAre("resizable false", "on_top true"));
    // An absent minimum after 300 by 200 is itself a change and goes out as 0 by 0, whereas an
    // absent size or position sends nothing.
    o.min_inner_size.reset();
    EXPECT_THAT(frame(o), ElementsAre("min 0 0"));
}

TEST_F(OptionsTest, ASizeCarriedEveryFrameIsAppliedOnceSoUserResizesStay) {
    // The gains window carries the same inner size in every frame.
    ViewportOptions o = open_frame();
    o.inner_size = Vec2{320, 540};
    applied = applied_at_creation(o);
    for (int i = 0; i < 3; ++i)
        EXPECT_THAT(frame(o), IsEmpty());
    o.inner_size = Vec2{330, 540};
    EXPECT_THAT(frame(o), ElementsAre("size 330 540"));
}

TEST_F(OptionsTest, ValuesCarriedAgainAfterAGapAreAppliedAgain) {
    // Opened at its saved place, moved by the user, then told to take its saved place again.
    applied = applied_at_creation(opening({100, 100}, {460, 548}));
    // This frame sends nothing but makes the record forget size and position, so the same values
    // count as new in the next one.
    EXPECT_THAT(frame(open_frame()), IsEmpty());
    EXPECT_THAT(frame(opening({100, 100}, {460, 548})), ElementsAre("size 460 548", "position 100 100"));
    EXPECT_THAT(frame(opening({100, 100}, {460, 548})), IsEmpty());
    EXPECT_THAT(frame(opening({45, 0}, {460, 548})), ElementsAre("position 45 0"));
}

} // namespace
} // namespace tavirex::shell
