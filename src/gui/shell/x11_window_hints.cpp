// Kept apart: the X11 headers define macros (Status, Bool, None) that clash with ordinary names.
#include "gui/shell/x11_window_hints.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/shape.h>

namespace tavirex::shell {
namespace {

// The Motif window-manager hints, as window managers read them: five 32-bit items.
constexpr unsigned long kMwmHintsFunctions = 1ul << 0;
constexpr unsigned long kMwmHintsDecorations = 1ul << 1;
constexpr unsigned long kMwmFuncResize = 1ul << 1;
constexpr unsigned long kMwmFuncMove = 1ul << 2;
constexpr unsigned long kMwmFuncMaximize = 1ul << 4;
constexpr unsigned long kMwmFuncClose = 1ul << 5;
constexpr unsigned long kMwmDecorBorder = 1ul << 1;
constexpr unsigned long kMwmDecorResizeHandle = 1ul << 2;
constexpr unsigned long kMwmDecorTitle = 1ul << 3;
constexpr unsigned long kMwmDecorMenu = 1ul << 4;
constexpr unsigned long kMwmDecorMaximize = 1ul << 6;

struct MotifHints {
    unsigned long flags;
    unsigned long functions;
    unsigned long decorations;
    long input_mode;
    unsigned long status;
};

} // namespace

bool x11_remove_minimize(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    Display* display = info.info.x11.display;
    // Every function and decoration listed but the minimise ones: "all but" (the ALL bit) is read
    // differently by different window managers.
    const MotifHints hints{
        kMwmHintsFunctions | kMwmHintsDecorations,
        kMwmFuncResize | kMwmFuncMove | kMwmFuncMaximize | kMwmFuncClose,
        kMwmDecorBorder | kMwmDecorResizeHandle | kMwmDecorTitle | kMwmDecorMenu | kMwmDecorMaximize, 0, 0};
    const Atom property = XInternAtom(display, "_MOTIF_WM_HINTS", False);
    // Format 32 items are longs in Xlib's client-side layout.
    XChangeProperty(display, info.info.x11.window, property, property, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&hints), sizeof hints / sizeof(long));
    // Some window managers (openbox among them) never let the Motif hints take a minimise button away, but
    // offer none for a toolbar window (a bar of commands kept beside the main windows). The normal type
    // follows for those that do not know the first.
    Atom types[] = {XInternAtom(display, "_NET_WM_WINDOW_TYPE_TOOLBAR", False),
                    XInternAtom(display, "_NET_WM_WINDOW_TYPE_NORMAL", False)};
    XChangeProperty(display, info.info.x11.window, XInternAtom(display, "_NET_WM_WINDOW_TYPE", False),
                    XA_ATOM, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(types), 2);
    XFlush(display);
    return true;
}

bool x11_pass_pointer_through(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    Display* display = info.info.x11.display;
    int event_base = 0, error_base = 0;
    if (!XShapeQueryExtension(display, &event_base, &error_base)) return false;
    // No rectangle: the input region is empty, the picture stays whole.
    XShapeCombineRectangles(display, info.info.x11.window, ShapeInput, 0, 0, nullptr, 0, ShapeSet, Unsorted);
    XFlush(display);
    return true;
}

} // namespace tavirex::shell
