#pragma once
// The shell's machinery behind the Shell interface: SDL, the windows, the shared fonts and style, the command
// queue, the repaint hub and the event loop.

#include "gui/shell/command_queue.h"
#include "gui/shell/cursor_set.h"
#include "gui/shell/frame_counts.h"
#include "gui/shell/loop_wake.h"
#include "gui/shell/native_window.h"
#include "gui/shell/painter/gl_driver_probe.h"
#include "gui/shell/renderer.h"
#include "gui/shell/repaint_hub.h"
#include "gui/shell/shell.h"

#include <imgui.h>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tavirex::shell {

class ShellImpl final : public Shell {
  public:
    // Initialises SDL, bakes the fonts (at the same time) and opens the root window with `renderer`; when
    // Vulkan cannot be had, says so in one line and opens it with OpenGL.
    static Result<std::unique_ptr<ShellImpl>> create(const ViewportOptions& root, RendererKind renderer);
    ~ShellImpl() override;

    // Builds the application and runs the event loop until quit().
    Status run(const AppFactory& make_app);

    void show_viewport(std::string_view id, const ViewportOptions& options,
                       FunctionRef<void(ViewportContext&)> body) override;
    ViewportContext& root() override { return windows_.front()->context(); }
    bool begin_root_body() override;
    WindowCommands& commands_for(std::string_view id) override { return commands_.for_window(id); }
    RepaintHandle& repaint() override { return *hub_; }
    std::shared_ptr<RepaintHandle> repaint_handle() override { return hub_; }
    const FontRegistry& fonts() const override { return fonts_; }
    const ImGuiStyle& style() const override { return style_; }
    void set_style(const ImGuiStyle& style) override;
    std::unique_ptr<Texture> make_texture(int width, int height, std::span<const std::uint8_t> rgba) override;
    bool viewports_available() const override { return true; }
    std::vector<DisplayArea> displays() const override;
    void show_tooltip(std::string_view text) override;
    void quit() override { quit_ = true; }
    bool press_waiting() const override { return press_waiting_; }
    ShellStats stats() const override { return stats_; }

  private:
    ShellImpl();
    // The root window and the font texture, with the renderer of `kind`.
    Status start_renderer(RendererKind kind, const ViewportOptions& root);
    Status start_with(std::unique_ptr<Renderer> renderer, const ViewportOptions& root);
    Status open_root(const ViewportOptions& options);
    Status upload_font_texture();
    // Bakes the atlas again with every character the texts drawn have asked for, between two frames.
    void rebake_fonts();
    Result<NativeWindow*> open_window(std::string_view id, const ViewportOptions& options);
    void attach_context(NativeWindow& window);
    void make_root_current();

    NativeWindow* find(std::string_view id);
    NativeWindow* find_sdl(std::uint32_t sdl_id);
    NativeWindow* find_context(const ImGuiContext* context);

    // The tooltip window (shell_tooltip.cpp): after the bodies of a frame, shown as the last request asks,
    // kept while its window's body did not run, closed otherwise.
    struct TooltipRequest {
        std::string owner; // the window it belongs to
        std::string text;
        Vec2 pointer; // screen points
        Vec2 size;    // the tooltip window's size for the text
    };
    void show_tooltip_window();

    // Event loop (shell_loop.cpp).
    bool sleep_until(std::optional<Instant> until);
    bool dispatch(const SDL_Event& event);
    void run_frame();
    void close_unshown_windows();
    void render_windows();
    void update_cursor();

    bool sdl_ready_ = false;
    std::optional<GlDriverProbe> gl_probe_; // asking the OpenGL driver who it is, while the start goes on
    bool gl_preloaded_ = false; // the GL library loaded by the shell itself, unloaded before SDL quits
    std::uint32_t wake_event_ = 0;
    std::shared_ptr<LoopWake> wake_; // also held by the hub's wake-up
    std::shared_ptr<RepaintHub> hub_;
    std::unique_ptr<Renderer> renderer_; // outlives the windows and the font texture
    ImFontAtlas atlas_;                  // shared by every window's context; outlives them
    ImFontAtlas init_atlas_;             // handed to the renderer back end while it sets up
    FontRegistry fonts_;
    std::unique_ptr<Texture> font_texture_;
    ImGuiStyle style_;
    TextureVersions textures_;
    CommandQueue commands_;
    std::vector<std::unique_ptr<NativeWindow>> windows_; // the root first
    std::unique_ptr<CursorSet> cursors_;
    std::unique_ptr<ShellApp> app_;
    bool quit_ = false;
    bool in_frame_ = false;
    // The root's body in the frame being built: decided (at the first begin_root_body), and started.
    bool root_body_decided_ = false;
    bool root_body_started_ = false;
    std::string body_before_root_; // the hub's current body when the root's started
    bool input_this_pass_ = false; // input reached a window since the last frame
    bool press_arrived_ = false;   // a button or key event reached a window since the last frame
    bool press_waiting_ = false;   // this frame's answer to press_waiting()
    std::optional<TooltipRequest> tooltip_asked_; // in the frame being built
    std::optional<TooltipRequest> tooltip_;       // shown
    std::string tooltip_drawn_;                   // the text the tooltip window's picture shows
    std::set<std::string> failed_; // windows that could not be opened, reported once
    ShellStats stats_;
    FrameCounts frame_counts_ = FrameCounts::from_environment();
    float clear_rgba_[4] = {9 / 255.0f, 9 / 255.0f, 9 / 255.0f, 180 / 255.0f};
};

} // namespace tavirex::shell
