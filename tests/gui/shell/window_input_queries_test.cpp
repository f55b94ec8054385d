// What a window's input asks of the window system at each frame (NativeWindow::fill_input: its flags,
// position, size and frame extents) is answered from what SDL already keeps, updated by the X events it
// reads: a frame that carries only pointer movement sends the X server no request. Counted on a real
// window of the test display by the connection's request sequence.
#include <gtest/gtest.h>

// After the test framework: Xlib's macros (None, Bool…) would rename its names.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace tavirex::shell {
namespace {

TEST(WindowInputQueries, APointerFrameSendsTheXServerNothing) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no display: " << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("input queries", 100, 100, 200, 120, SDL_WINDOW_SHOWN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        GTEST_SKIP() << "not an X display";
    }
    Display* display = info.info.x11.display;
    // The window mapped and managed: what the window manager and the server had to say has been read.
    for (int i = 0; i < 30; ++i) {
        SDL_PumpEvents();
        SDL_Delay(10);
    }
    const unsigned long before = XNextRequest(display);
    for (int frame = 0; frame < 100; ++frame) {
        int x = 0, y = 0, w = 0, h = 0, top = 0, left = 0, bottom = 0, right = 0;
        (void)SDL_GetWindowFlags(window);
        SDL_GetWindowPosition(window, &x, &y);
        SDL_GetWindowSize(window, &w, &h);
        (void)SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right);
    }
    EXPECT_EQ(XNextRequest(display), before) << "requests sent for 100 frames' window queries";
    XNoOp(display); // the count does count: one request more
    EXPECT_EQ(XNextRequest(display), before + 1);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

} // namespace
} // namespace tavirex::shell
