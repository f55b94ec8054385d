/*
 * Runs the per-frame window handler on hand-made input and checks the places where its result
 * shows: the saved geometry it changes through a pointer, the outcome it returns, and the shared
 * state that lives on between frames. A test usually starts from settled(), whose rectangles agree
 * with the saved geometry, changes the fields it is about and passes them through frame(). The
 * minimised set and the menu's frame count carry over between calls, so the order of calls matters
 * and some loops clean up after each case.
 */
#include "gui/window_frame/window_lifecycle.h"

#include <cmath>
#include <gtest/gtest.h>

namespace tavirex {
namespace {

using shell::Rect;
using shell::Vec2;
using Kind = WindowFrameCommand::Kind;
using std::chrono::milliseconds;

Rect rect(float x, float y, float w, float h) {
    return Rect::from_pos_size({x, y}, {w, h});
}

class WindowFrame : public ::testing::Test {
  protected:
    // An hour past the clock's zero, so a case that sets now five seconds before t0 still has a
    // positive time.
    const Instant t0 = Instant{} + std::chrono::hours(1);
    WindowFrameShared shared;

    // A frame well after the last user change, the window where it was saved.
    WindowFrameInput settled(const WindowGeometry& g) const {
        // The frame is 5 points thick at the left, right and bottom and 25 at the top. For kCsv
        // the outer rectangle is 300, 200, 430 x 390 and the inner one 305, 225, 420 x 360, so
        // nothing differs from the saved values until a test changes it.
        WindowFrameInput in;
        in.minimized = false;
        in.outer_rect = rect(g.x, g.y, g.width + 10, g.height + 30);
        in.inner_rect = rect(g.x + 5, g.y + 25, g.width, g.height);
        in.last_local_change = t0;
        in.now = t0 + std::chrono::seconds(5);
        return in;
    }

    // Passes the address of g, so what one call stores is the saved geometry of the next.
    WindowFrameOutcome frame(Window window, const WindowFrameInput& in, WindowGeometry& g) {
        return run_window_frame(window_row(window), in, &g, shared);
    }

    // Runs the menu window's settling frames.
    void open_menu(WindowGeometry& g) {
        // The menu's geometry is left alone for ten frames. After this loop the count stands at
        // 10, and the next frame is the first that may store.
        for (int i = 0; i < 10; ++i)
            frame(Window::Menu, settled(g), g);
    }
};

constexpr WindowGeometry kCsv{300, 200, 420, 360};

// A move is stored once a coordinate is off by more than 2 points and a full second has passed
// since the last user change. The case at -2, -2 lies about 2.8 points away in a straight line and
// is still not stored, so comparing that distance with 2 would fail here.
TEST_F(WindowFrame, PositionIsTrackedOnlyPastTheSlackAndAfterAQuietSecond) {
    struct Case {
        const char* what;
        float dx, dy;
        Duration since_change;
        bool stored;
    };
    const Case cases[] = {
        {"2 points right", 2, 0, std::chrono::seconds(5), false},
        {"2 points up and left", -2, -2, std::chrono::seconds(5), false},
        {"3 points right", 3, 0, std::chrono::seconds(5), true},
        {"3 points up", 0, -3, std::chrono::seconds(5), true},
        {"3 points, 999 ms after a change", 3, 0, milliseconds(999), false},
        {"3 points, exactly 1 s after a change", 3, 0, std::chrono::seconds(1), true},
        {"3 points, change stamped in the future", 3, 0, -std::chrono::seconds(5), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (Window window : {Window::CsvBackup, Window::Clock}) {
            WindowGeometry g = kCsv;
            auto in = settled(g);
            in.outer_rect = rect(g.x + c.dx, g.y + c.dy, 500, 400);
            // A negative since_change puts now before the change. The elapsed time is then below
            // one second, so the move has to wait.
            in.now = in.last_local_change + c.since_change;
            const auto out = frame(window, in, g);
            EXPECT_EQ(g.x, c.stored ? kCsv.x + c.dx : kCsv.x);
            EXPECT_EQ(g.y, c.stored ? kCsv.y + c.dy : kCsv.y);
            EXPECT_TRUE(out.console.empty()) << "a move writes nothing";
        }
    }
}

TEST_F(WindowFrame, UnusableOuterRectanglesAreIgnored) {
    struct Case {
        const char* what;
        std::optional<Rect> outer;
        std::optional<bool> minimized;
        bool stored;
    };
    // Ordered comparisons with NaN are false, so a check that only refuses values below a limit
    // would let this one through.
    const float nan = std::nanf("");
    const Case cases[] = {
        {"parked at -10000", rect(-10000, 50, 500, 400), false, false},
        {"just on screen at -9999", rect(-9999, -9999, 500, 400), false, true},
        {"99 points wide", rect(50, 50, 99, 400), false, false},
        {"100 points square", rect(50, 50, 100, 100), false, true},
        {"not reported", std::nullopt, false, false},
        {"not a number", rect(nan, 50, 500, 400), false, false},
        {"minimised", rect(50, 50, 500, 400), true, false},
        {"minimised state not reported", rect(50, 50, 500, 400), std::nullopt, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WindowGeometry g = kCsv;
        auto in = settled(g);
        in.outer_rect = c.outer;
        in.minimized = c.minimized;
        frame(Window::CsvBackup, in, g);
        // The x values in the table all differ from the saved 300, so x alone shows whether the
        // rectangle was taken. A stored NaN would count as changed too and fail the test.
        EXPECT_EQ(g.x != kCsv.x, c.stored);
        // The minimised case leaves the window's name in the set. Without this line the next case,
        // which reports no state, would be handled as a return from minimised.
        shared.minimized_windows.remove("csv_window");
    }
}

// The size comes from the inner rectangle and has the same 2-point slack. A stored size is lifted
// to at least 380 x 320, each side by itself, whereas 99 x 500 is dropped altogether and not
// lifted.
TEST_F(WindowFrame, SizeIsTrackedNoSmallerThanTheBuilderMinimum) {
    struct Case {
        const char* what;
        Vec2 inner;
        std::optional<Vec2> stored; // absent: unchanged
        const char* line;
    };
    const Case cases[] = {
        {"within 2 points", {421, 358}, std::nullopt, nullptr},
        {"3 points wider", {423, 360}, Vec2{423, 360}, "Resize CSV -> L: 423.0, H: 360.0"},
        {"below the minimum", {300, 200}, Vec2{380, 320}, "Resize CSV -> L: 380.0, H: 320.0"},
        {"fraction kept to one decimal",
         {450.3f, 380.74f},
         Vec2{450.3f, 380.74f},
         "Resize CSV -> L: 450.3, H: 380.7"},
        {"too small to be real", {99, 500}, std::nullopt, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WindowGeometry g = kCsv;
        auto in = settled(g);
        in.inner_rect = rect(305, 225, c.inner.x, c.inner.y);
        const auto out = frame(Window::CsvBackup, in, g);
        const Vec2 expected = c.stored.value_or(Vec2{kCsv.width, kCsv.height});
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        EXPECT_EQ((Vec2{g.width, g.height}), expected);
        if (c.line)
            EXPECT_EQ(out.console, std::vector<std::string>{c.line});
        else
            EXPECT_TRUE(out.console.empty());
    }
}

TEST_F(WindowFrame, SizeWaitsForAQuietSecondAndIgnoresMinimisedWindows) {
    WindowGeometry g = kCsv;
    auto in = settled(g);
    in.inner_rect = rect(305, 225, 500, 400);
    in.now = t0 + milliseconds(500);
    frame(Window::CsvBackup, in, g);
    EXPECT_EQ(g.width, kCsv.width);

    // Two seconds satisfy the quiet time, which leaves the minimised state as the only thing
    // holding the size back.
    in.now = t0 + std::chrono::seconds(2);
    in.minimized = true;
    frame(Window::CsvBackup, in, g);
    EXPECT_EQ(g.width, kCsv.width);
}

// The name in the shared set turns a lasting state into single events: it goes in on the first
// minimised frame and comes out on the first frame that is back. The lines, the save and the
// commands belong to those two frames.
TEST_F(WindowFrame, MinimiseSavesOnceAndRestoreSendsTheSavedGeometryBack) {
    WindowGeometry g{100, 100, 460, 548};
    auto in = settled(g);
    in.minimized = true;
    // Windows parks minimised windows at -32000, -32000.
    in.outer_rect = rect(-32000, -32000, 160, 30);

    auto out = frame(Window::Vfo, in, g);
    EXPECT_EQ(out.console, std::vector<std::string>{"Viewport VFO minimisé : sauvegarde de précaution."});
    EXPECT_TRUE(out.persist);
    EXPECT_TRUE(out.commands.empty());
    EXPECT_TRUE(shared.minimized_windows.contains("vfo_window"));

    out = frame(Window::Vfo, in, g);
    EXPECT_TRUE(out.console.empty());
    EXPECT_FALSE(out.persist);

    in.minimized = std::nullopt; // not reported counts as back
    // The outer rectangle is still the parked one on this frame, so the position sent back has to
    // come from g.
    out = frame(Window::Vfo, in, g);
    EXPECT_EQ(out.console, std::vector<std::string>{
                               "Viewport VFO maximisé/restauré : restitution des coordonnées de sécurité."});
    EXPECT_FALSE(out.persist);
    EXPECT_EQ(out.commands, (std::vector<WindowFrameCommand>{{Kind::OuterPosition, {100, 100}},
                                                             {Kind::InnerSize, {460, 548}}}));
    EXPECT_EQ(g, (WindowGeometry{100, 100, 460, 548})) << "the parked rectangle was never taken";

    out = frame(Window::Vfo, in, g);
    EXPECT_TRUE(out.commands.empty());
}

// The lines are spelled out because one label per window would not produce them: the menu is "Menu
// principal" in two lines but "Menu" in the resize line, and the VFO has its own restore text. The
// keyer and gains windows are absent, as neither reacts to being minimised.
TEST_F(WindowFrame, EachWindowWritesItsOwnLines) {
    struct Case {
        Window window;
        const char* minimised;
        const char* restored;
        const char* resized;
    };
    const Case cases[] = {
        {Window::Help, "Viewport Wiki minimisé : sauvegarde de précaution.",
         "Viewport Wiki restauré/maximisé : restitution des coordonnées.",
         "Resize Wiki -> L: 900.0, H: 850.0"},
        {Window::Config, "Viewport Config minimisé : sauvegarde de précaution.",
         "Viewport Config restauré/maximisé : restitution des coordonnées.",
         "Resize Config -> L: 900.0, H: 850.0"},
        {Window::MemoryManager, "Viewport Mémoires SQL minimisé : sauvegarde de précaution.",
         "Viewport Mémoires SQL restauré/maximisé : restitution des coordonnées.",
         "Resize Mémoires SQL -> L: 900.0, H: 850.0"},
        {Window::CsvBackup, "Viewport CSV minimisé : sauvegarde de précaution.",
         "Viewport CSV restauré/maximisé : restitution des coordonnées.", "Resize CSV -> L: 900.0, H: 850.0"},
        {Window::Menu, "Viewport Menu principal minimisé : sauvegarde de précaution.",
         "Viewport Menu principal restauré/maximisé : restitution des coordonnées.",
         "Resize Menu -> L: 900.0, H: 850.0"},
        {Window::Vfo, "Viewport VFO minimisé : sauvegarde de précaution.",
         "Viewport VFO maximisé/restauré : restitution des coordonnées de sécurité.",
         "Resize VFO -> L: 900.0, H: 850.0"},
        {Window::Reception, "Viewport Métrologie minimisé : sauvegarde de précaution.",
         "Viewport Métrologie restauré/maximisé : restitution des coordonnées.",
         "Resize Métrologie -> L: 900.0, H: 850.0"},
        {Window::Bands, "Viewport Bandes/Mémoires minimisé : sauvegarde de précaution.",
         "Viewport Bandes/Mémoires restauré/maximisé : restitution des coordonnées.",
         "Resize Bandes/Mémoires -> L: 900.0, H: 850.0"},
        {Window::Scope, "Viewport Spectre/Waterfall minimisé : sauvegarde de précaution.",
         "Viewport Spectre/Waterfall restauré/maximisé : restitution des coordonnées.",
         "Resize Spectre/Waterfall -> L: 900.0, H: 850.0"},
        {Window::Clock, "Viewport Horloge minimisé : sauvegarde de précaution.",
         "Viewport Horloge restauré/maximisé : restitution des coordonnées.",
         "Resize Horloge -> L: 900.0, H: 850.0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(window_row(c.window).name);
        WindowGeometry g{300, 200, 800, 800}; // above every minimum
        // Minimising a menu that is still settling writes no line, so its ten frames have to pass
        // first.
        if (c.window == Window::Menu) open_menu(g);
        auto in = settled(g);
        in.minimized = true;
        // The frames must run in this order: restoring needs the name that minimising left in the
        // set, and the resize comes one frame later so that each list holds a single line.
        EXPECT_EQ(frame(c.window, in, g).console, std::vector<std::string>{c.minimised});
        in.minimized = false;
        EXPECT_EQ(frame(c.window, in, g).console, std::vector<std::string>{c.restored});
        in.inner_rect = rect(305, 225, 900, 850);
        EXPECT_EQ(frame(c.window, in, g).console, std::vector<std::string>{c.resized});
    }
}

// Settling holds back the line and the save but not the entry in the set, and that entry is what
// lets a later restore send the geometry back.
TEST_F(WindowFrame, MenuMinimisedWhileSettlingIsSilentButRestoresLoudly) {
    WindowGeometry g{200, 200, 240, 554};
    auto in = settled(g);
    for (int i = 0; i < 3; ++i)
        frame(Window::Menu, in, g);
    in.minimized = true;
    auto out = frame(Window::Menu, in, g);
    EXPECT_TRUE(out.console.empty());
    EXPECT_FALSE(out.persist);
    EXPECT_TRUE(shared.minimized_windows.contains("menu_window"));

    for (int i = 0; i < 10; ++i)
        frame(Window::Menu, in, g);
    in.minimized = false;
    out = frame(Window::Menu, in, g);
    EXPECT_EQ(out.console, std::vector<std::string>{
                               "Viewport Menu principal restauré/maximisé : restitution des coordonnées."});
    EXPECT_EQ(out.commands.size(), 2u);
}

TEST_F(WindowFrame, MenuLeavesItsGeometryAloneForTenFrames) {
    WindowGeometry g{200, 200, 240, 554};
    auto in = settled(g);
    in.outer_rect = rect(400, 300, 300, 650);
    in.inner_rect = rect(405, 325, 290, 620);
    // Asking for the exit snapshot on each frame shows that settling holds it back as well, not
    // just the tracking.
    in.root_close_requested = true;
    for (int i = 0; i < 10; ++i) {
        frame(Window::Menu, in, g);
        ASSERT_EQ(g, (WindowGeometry{200, 200, 240, 554})) << "frame " << i;
    }
    // The eleventh frame is the first allowed to store: 400, 300 from the outer rectangle and 290
    // x 620 from the inner one.
    const auto out = frame(Window::Menu, in, g);
    EXPECT_EQ(g, (WindowGeometry{400, 300, 290, 620}));
    EXPECT_EQ(shared.menu_open_frames(), 11u);
    EXPECT_TRUE(out.console.empty()) << "the snapshot took the size, so tracking found nothing to write";
}

TEST_F(WindowFrame, MenuCloseResetsItsFrameCount) {
    WindowGeometry g{200, 200, 240, 554};
    open_menu(g);
    auto in = settled(g);
    in.close_requested = true;
    const auto out = frame(Window::Menu, in, g);
    EXPECT_TRUE(out.closed);
    EXPECT_FALSE(out.alive);
    EXPECT_EQ(shared.menu_open_frames(), 0u);
}

// The snapshot is taken when the main window is asked to close, and it judges position and size
// separately. In the menu case x = -20000 loses the whole position, y = 70 included, while the
// size 200 x 250 is stored.
TEST_F(WindowFrame, ExitSnapshotOfEachKindOfWindow) {
    struct Case {
        const char* what;
        Window window;
        WindowGeometry saved;
        std::optional<Rect> outer;
        std::optional<Rect> inner;
        WindowGeometry expected;
    };
    // The memory manager reports 700 x 450 and is lifted on both sides to 749 x 486. The keyer is
    // stored as reported, even at 50 x 40 with an outer rectangle of 60 x 70, though it too
    // refuses a parked position.
    const Case cases[] = {
        {"memory manager kept at its builder minimum",
         Window::MemoryManager,
         {300, 200, 650, 500},
         rect(10, 20, 720, 480),
         rect(15, 45, 700, 450),
         {10, 20, 749, 486}},
        {"help window minimised: parked rectangle ignored",
         Window::Help,
         {300, 200, 540, 420},
         rect(-32000, -32000, 160, 30),
         rect(-32000, -32000, 0, 0),
         {300, 200, 540, 420}},
        {"CSV with an unreported inner rectangle",
         Window::CsvBackup,
         kCsv,
         rect(50, 60, 450, 400),
         std::nullopt,
         {50, 60, 420, 360}},
        {"menu keeps the reported size",
         Window::Menu,
         {200, 200, 240, 554},
         rect(-20000, 70, 300, 300),
         rect(5, 95, 200, 250),
         {200, 200, 200, 250}},
        {"keyer takes any size as reported",
         Window::Keyer,
         {300, 300, 717, 412},
         rect(40, 50, 60, 70),
         rect(45, 75, 50, 40),
         {40, 50, 50, 40}},
        {"keyer refuses a parked position",
         Window::Keyer,
         {300, 300, 717, 412},
         rect(-32000, -32000, 160, 30),
         std::nullopt,
         {300, 300, 717, 412}},
        {"operating windows take no snapshot",
         Window::Vfo,
         {100, 100, 460, 548},
         rect(10, 20, 600, 600),
         rect(15, 45, 590, 570),
         {100, 100, 460, 548}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WindowGeometry g = c.saved;
        if (c.window == Window::Menu) open_menu(g);
        auto in = settled(g);
        // The minimised flag stays false in each case, so the help window is refused on its
        // rectangles alone.
        in.outer_rect = c.outer;
        in.inner_rect = c.inner;
        in.root_close_requested = true;
        // With no time elapsed, ordinary tracking of the VFO window cannot store either, so its
        // unchanged geometry proves that no snapshot was taken.
        in.now = in.last_local_change; // no quiet-second rule at the snapshot
        frame(c.window, in, g);
        EXPECT_EQ(g, c.expected);
        shared.reset_menu_frames();
    }
}

// The keyer keeps the 2-point slack but has no minimum size and no check of the minimised state.
// Tracking ignores the position 600, 500; only a snapshot, at exit or on closing, stores a
// position.
TEST_F(WindowFrame, KeyerTracksItsSizeAsReportedEvenMinimisedButNeverItsPosition) {
    WindowGeometry g{300, 300, 717, 412};
    auto in = settled(g);
    in.now = t0; // no quiet-second rule
    in.minimized = true;
    in.outer_rect = rect(600, 500, 60, 40);
    in.inner_rect = rect(605, 525, 50, 10);
    auto out = frame(Window::Keyer, in, g);
    EXPECT_EQ(g, (WindowGeometry{300, 300, 50, 10}));
    EXPECT_EQ(out.console, std::vector<std::string>{"Resize Keyer -> L: 50.0, H: 10.0"});
    EXPECT_FALSE(out.persist) << "the keyer has no minimise handling";
    EXPECT_FALSE(shared.minimized_windows.contains("keyer_window"));

    in.inner_rect = rect(605, 525, 52, 8);
    EXPECT_TRUE(frame(Window::Keyer, in, g).console.empty());

    in.inner_rect = rect(0, 0, std::nanf(""), 100);
    frame(Window::Keyer, in, g);
    EXPECT_EQ(g.width, 50) << "a size that is not a number is never stored";
}

// The window's own close request is enough for a snapshot here. Tracking would have stored the
// size but not the position, so 320, 310 shows that it ran.
TEST_F(WindowFrame, KeyerCloseStoresItsGeometryFirst) {
    WindowGeometry g{300, 300, 717, 412};
    auto in = settled(g);
    in.outer_rect = rect(320, 310, 800, 500);
    in.inner_rect = rect(325, 335, 790, 470);
    in.close_requested = true;
    in.focused = true;
    const auto out = frame(Window::Keyer, in, g);
    EXPECT_TRUE(out.closed);
    EXPECT_FALSE(out.alive);
    EXPECT_TRUE(out.focused);
    EXPECT_EQ(g, (WindowGeometry{320, 310, 790, 470}));
}

TEST_F(WindowFrame, ForcedFramesOfOperatingWindowsSkipTracking) {
    WindowGeometry g{100, 100, 460, 548};
    auto in = settled(g);
    in.outer_rect = rect(200, 200, 600, 700);
    in.inner_rect = rect(205, 225, 590, 670);
    in.forced_repaint = true;
    in.focused = true;
    auto out = frame(Window::Reception, in, g);
    EXPECT_EQ(g, (WindowGeometry{100, 100, 460, 548}));
    EXPECT_TRUE(out.focused);

    // The input is otherwise the same, so the flag was the only reason nothing was stored before.
    in.forced_repaint = false;
    out = frame(Window::Reception, in, g);
    EXPECT_EQ(g, (WindowGeometry{200, 200, 590, 670}));
    EXPECT_EQ(out.console, std::vector<std::string>{"Resize Métrologie -> L: 590.0, H: 670.0"});
}

TEST_F(WindowFrame, DialogsNeverClaimTheFocus) {
    WindowGeometry g = kCsv;
    auto in = settled(g);
    in.focused = true;
    EXPECT_FALSE(frame(Window::CsvBackup, in, g).focused);
    EXPECT_TRUE(frame(Window::Clock, in, g).focused);
}

TEST_F(WindowFrame, CloseButtonClearsAliveAndAskForTheShowFlag) {
    for (const auto& w : kWindowRegistry) {
        SCOPED_TRACE(w.name);
        WindowGeometry g = kCsv;
        auto in = settled(g);
        auto out = run_window_frame(w, in, &g, shared);
        EXPECT_TRUE(out.alive);
        EXPECT_FALSE(out.closed);
        in.close_requested = true;
        out = run_window_frame(w, in, &g, shared);
        EXPECT_FALSE(out.alive);
        EXPECT_TRUE(out.closed);
    }
}

// This window has no saved geometry, hence the null pointer, which frame() could not pass. Being
// minimised, being focused and the main window closing are all set at once and leave no trace.
TEST_F(WindowFrame, GainsWindowOnlyCloses) {
    auto in = settled(kCsv);
    in.minimized = true;
    in.focused = true;
    in.root_close_requested = true;
    in.close_requested = true;
    const auto out = run_window_frame(window_row(Window::Gains), in, nullptr, shared);
    EXPECT_TRUE(out.closed);
    EXPECT_FALSE(out.persist);
    EXPECT_FALSE(out.focused);
    EXPECT_TRUE(out.console.empty());
    EXPECT_TRUE(out.commands.empty());
    EXPECT_FALSE(shared.minimized_windows.contains("gains_window"));
}

TEST(WindowFrameShared, MinimisedSetAndOneShotLatch) {
    WindowFrameShared shared;
    EXPECT_TRUE(shared.minimized_windows.insert("a"));
    EXPECT_FALSE(shared.minimized_windows.insert("a"));
    EXPECT_TRUE(shared.minimized_windows.remove("a"));
    EXPECT_FALSE(shared.minimized_windows.remove("a"));
    // True on the first call alone: asking uses the answer up.
    EXPECT_TRUE(shared.take_keyer_first_frame());
    EXPECT_FALSE(shared.take_keyer_first_frame());
    // Returns the count before adding one, so the frames counted 0 to 9 are the menu's ten
    // settling frames.
    EXPECT_EQ(shared.count_menu_frame(), 0u);
    EXPECT_EQ(shared.count_menu_frame(), 1u);
    shared.reset_menu_frames();
    EXPECT_EQ(shared.count_menu_frame(), 0u);
}

} // namespace
} // namespace tavirex
