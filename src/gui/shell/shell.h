#pragma once
// The native multi-window shell: one native window per viewport, each with its own ImGui context, sharing one
// font atlas, one renderer (OpenGL or Vulkan) and one visual style. The application draws the root window and
// shows the other windows by id every frame; a window not shown in a frame is closed. Window bodies draw with
// ImGui while their window's context is current and react to the plain WindowInput; they change their window
// through WindowCommands (applied between frames) and ask for frames through RepaintHandle.

#include "gui/shell/fonts/font_registry.h"
#include "gui/shell/function_ref.h"
#include "gui/shell/renderer.h"
#include "gui/shell/texture.h"
#include "gui/shell/viewport_options.h"
#include "gui/shell/window_commands.h"
#include "gui/shell/window_input.h"
#include "platform/repaint.h"
#include "platform/result.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

struct ImGuiStyle;

namespace tavirex::shell {

// The id of the application's main window, created by run_shell.
inline constexpr std::string_view kRootViewportId = "root";
// No window: a repaint request naming it runs the application's update in the next frame (to take in what
// another thread sent) without building any window; the update then names the windows that show what
// changed.
inline constexpr std::string_view kApplicationFrameId = "application";
// The shell's own tooltip window (Shell::show_tooltip); no application window takes this id.
inline constexpr std::string_view kTooltipViewportId = "tooltip";

class Shell;

// What a window body gets for one frame.
class ViewportContext {
  public:
    std::string_view id() const { return id_; }
    // The window's state and input for this frame.
    const WindowInput& input() const { return *input_; }
    // Commands to this window, applied after the frame.
    WindowCommands& commands() { return *commands_; }
    // Repaint requests: made while the body runs, one without a window id asks for this window's next frame.
    RepaintHandle& repaint() { return *repaint_; }
    const FontRegistry& fonts() const { return *fonts_; }
    Shell& shell() { return *shell_; }
    // Draw this window again after this frame even if its draw data did not change.
    void force_redraw() { *force_redraw_ = true; }

    struct Parts {
        std::string_view id;
        const WindowInput* input;
        WindowCommands* commands;
        RepaintHandle* repaint;
        const FontRegistry* fonts;
        Shell* shell;
        bool* force_redraw;
    };
    explicit ViewportContext(const Parts& p)
        : id_(p.id), input_(p.input), commands_(p.commands), repaint_(p.repaint), fonts_(p.fonts),
          shell_(p.shell), force_redraw_(p.force_redraw) {}

  private:
    std::string_view id_;
    const WindowInput* input_;
    WindowCommands* commands_;
    RepaintHandle* repaint_;
    const FontRegistry* fonts_;
    Shell* shell_;
    bool* force_redraw_;
};

struct ShellStats {
    std::uint64_t frames = 0;  // frames run (the root's body ran in each, the others' when they had news)
    std::uint64_t renders = 0; // window pictures drawn and swapped (unchanged ones are skipped)
};

class Shell {
  public:
    virtual ~Shell() = default;

    // Shows the window `id` in this frame: creates it on its first show (placed and sized by `options`),
    // applies an option whose carried value changed, and runs `body` at once inside the window's own frame
    // when the window has something new: its first show, an event or queued input of its own, or a repaint
    // request that names it or every window. Otherwise the window keeps its last picture.
    // Call it from ShellApp::update_frame (or from a body) once per window and frame.
    virtual void show_viewport(std::string_view id, const ViewportOptions& options,
                               FunctionRef<void(ViewportContext&)> body) = 0;
    // The root window's context; its ImGui context is current while update_frame runs.
    virtual ViewportContext& root() = 0;
    // Starts the root window's own body when it has something new in this frame (its first frame, an event or
    // queued input of its own, a repaint request that names it or every window) and returns true; otherwise
    // the root keeps its last picture and nothing may be drawn in it in this frame. Call it from
    // update_frame, after the application's own work of the frame and before drawing in the root; later calls
    // in the same frame return the same answer.
    virtual bool begin_root_body() = 0;
    // Commands to any window by id (the root included); commands to a window that does not exist are dropped.
    virtual WindowCommands& commands_for(std::string_view id) = 0;
    // Repaint requests, from the GUI thread or any other.
    virtual RepaintHandle& repaint() = 0;
    // The same, shareable with threads that may outlive a frame (link threads, knob thread).
    virtual std::shared_ptr<RepaintHandle> repaint_handle() = 0;
    virtual const FontRegistry& fonts() const = 0;
    // The visual style shared by every window; each window takes it at the start of its frame.
    virtual const ImGuiStyle& style() const = 0;
    // Replaces the shared style, at once in the current window and from their next frame start in the others.
    virtual void set_style(const ImGuiStyle& style) = 0;
    // An RGBA texture every window can draw (null when it cannot be made); its updates make the windows
    // showing it draw again.
    virtual std::unique_ptr<Texture> make_texture(int width, int height,
                                                  std::span<const std::uint8_t> rgba) = 0;
    // Whether floating windows get native windows of their own (always, with this shell).
    virtual bool viewports_available() const = 0;
    // Every display, in screen points, in the window system's order; none when it does not tell.
    virtual std::vector<DisplayArea> displays() const { return {}; }
    // A pointer button or a key waits for this frame: its event came since the last frame, or a window's
    // toolkit held it over (a click is spread over two frames). The frame that answers it is never held back.
    virtual bool press_waiting() const { return false; }
    // Shows `text` in the shell's tooltip window for the window whose body is drawing (its ImGui context is
    // current): a native window above every other, beside the pointer and wholly on its display, so the text
    // is never cut at the edge of the window it belongs to. Call it in every frame of that body while the
    // tooltip is wanted: the tooltip is gone once the body runs a frame without it, or the window is closed.
    // It takes no focus and no click, and asks for no frame of its own.
    virtual void show_tooltip(std::string_view text) { (void)text; }
    // Ends the event loop after this frame (for example when the root window's close was requested).
    virtual void quit() = 0;
    virtual ShellStats stats() const = 0;
};

// The context of the window whose ImGui context is current, null where it is no window of the shell (a
// test's context without a display).
ViewportContext* current_viewport();

// The application the shell runs: its per-frame update does the application's work, draws the root window
// (when begin_root_body allows) and shows the others.
class ShellApp {
  public:
    virtual ~ShellApp() = default;
    virtual void update_frame(Shell& shell) = 0;
    // The display is gone: no frame will run again, the program ends when this returns. Only what needs no
    // window may be done here (release the transmitter, save).
    virtual void display_lost() {}
};

// Builds the application once the root window exists (fonts and the renderer are ready).
using AppFactory = std::function<std::unique_ptr<ShellApp>(Shell&)>;

// Opens the root window with `root` drawn by `renderer` (Vulkan falls back to OpenGL with one line on
// standard error when it cannot be had; standard output names the renderer that runs), builds the application
// and runs the event loop until quit(). Fails with a text for the console when no display or no OpenGL 3.3
// context can be had, or the fonts cannot be baked.
Status run_shell(const ViewportOptions& root, RendererKind renderer, const AppFactory& make_app);

} // namespace tavirex::shell
