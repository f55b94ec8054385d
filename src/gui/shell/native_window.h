#pragma once
// One native window of the shell: an SDL window with its renderer's surface (a GL context sharing the root's
// objects, or a Vulkan swapchain on the shared device) and its own ImGui context (sharing the shell's font
// atlas), the input gathered for its next frame, and the commands the window system offers for it.

#include "gui/shell/chord_batch.h"
#include "gui/shell/key_tracker.h"
#include "gui/shell/native_window_control.h"
#include "gui/shell/pointer_tracker.h"
#include "gui/shell/renderer.h"
#include "gui/shell/sdl_frame.h"
#include "gui/shell/texture_versions.h"
#include "gui/shell/viewport_options.h"
#include "gui/shell/window_input.h"
#include "platform/clock.h"
#include "platform/result.h"

#include <SDL.h>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>

struct ImGuiContext;
struct ImGuiStyle;
struct ImFont;
struct ImFontAtlas;

namespace tavirex::shell {

class ViewportContext;

class NativeWindow final : public NativeWindowControl {
  public:
    struct Shared {
        Renderer* renderer = nullptr;
        ImFontAtlas* atlas = nullptr;      // the shell's atlas, with its texture id set
        ImFontAtlas* init_atlas = nullptr; // a throw-away atlas the renderer's back end uploads
        ImFont* default_font = nullptr;
    };

    static Result<std::unique_ptr<NativeWindow>> create(std::string id, const ViewportOptions& options,
                                                        const Shared& shared);
    ~NativeWindow() override;
    NativeWindow(const NativeWindow&) = delete;
    NativeWindow& operator=(const NativeWindow&) = delete;

    void focus() override;
    void raise() override;
    void minimize() override;
    void restore() override;
    void set_outer_position(Vec2 outer_top_left) override;
    void set_inner_size(Vec2 size) override;
    void set_title(std::string_view title) override;
    void set_min_inner_size(Vec2 size) override;
    void set_always_on_top(bool on_top) override;
    void set_resizable(bool resizable) override;

    const std::string& id() const { return id_; }
    std::uint32_t sdl_id() const { return sdl_id_; }
    SDL_Window* sdl_window() const { return window_; }
    ImGuiContext* imgui_context() const { return imgui_; }
    AppliedOptions& applied() { return applied_; }

    // What an event meant for the window: pointer or keyboard input, a picture to draw again (shown,
    // exposed, restored), or a new size (drawn again now and once more when the window system has settled).
    enum class EventEffect { None, Input, Redraw, Resized };
    // An SDL event addressed to this window.
    EventEffect handle_event(const SDL_Event& event);
    // Draws the window again in the first frame at or after `when`, whatever its draw data.
    void redraw_at(Instant when) { redraw_at_ = when; }
    // A key released while another window had the keyboard: this window saw it go down, so it sees it go up.
    bool holds_key(Key key) const { return keys_.is_held(key); }
    void release_key(Key key) { keys_.key_up(key); }

    // Starts this window's ImGui frame (its context becomes current) and fills input().
    void begin_frame(const ImGuiStyle& style);
    // Fills input() for this frame without starting one (its context becomes current): code that runs in
    // every frame reads the window's state and no event, whether the body then runs or not.
    void refresh_input();
    // Input events wait for a later frame: ImGui kept some (it spreads a click over two frames), or the shell
    // holds some back so that a chord's modifiers hold in the frame of its key (chord_batch.h).
    bool input_pending() const;
    // Ends the ImGui frame (Render); the draw data waits for render().
    void end_frame();
    // Draws and swaps the window when its body ran and its draw data changed, or a redraw was forced (then
    // with the last draw data when the body did not run). Returns whether it drew.
    bool render(const TextureVersions& textures, const float clear_rgba[4], Instant now);
    // The frame consumed this window's input.
    void clear_frame_input();
    // The pointer shape the window's last frame asked for (an ImGuiMouseCursor value).
    int wanted_cursor() const;
    // The pointer is over the window; the window holds it (a button pressed on it). From its own events.
    bool pointer_inside() const { return pointer_.inside(); }
    bool holds_pointer() const { return pointer_.buttons_held(); }

    const WindowInput& input() const { return input_; }
    bool& force_redraw_flag() { return force_redraw_; }
    bool shown_this_frame = false;
    bool body_ran = false;      // the window's body ran in this frame (else it keeps its last picture)
    bool event_arrived = false; // an event for this window came since its body last ran
    bool frame_running = false;

    void attach_context(std::unique_ptr<ViewportContext> context);
    ViewportContext& context() { return *context_; }

  private:
    NativeWindow(std::string id, const ViewportOptions& options);
    void fill_input();
    // The pointer's part of an event: the tracker's news, for the toolkit around the event itself.
    PointerNews take_pointer_event(const SDL_Event& event);
    void tell_pointer(const std::optional<Vec2>& place);
    // Gives an event to the toolkit now.
    void give_toolkit(const SDL_Event& event);
    // Whether an event must wait behind the events the toolkit takes in its next frame.
    bool must_wait(const SDL_Event& event) const;
    // At the start of a frame: the held events the frame may take.
    void give_held_events();

    static constexpr std::size_t kMaxHeldEvents = 4096;

    std::string id_;
    AppliedOptions applied_;
    SDL_Window* window_ = nullptr;
    std::unique_ptr<WindowSurface> surface_;
    ImGuiContext* imgui_ = nullptr;
    std::uint32_t sdl_id_ = 0;
    std::unique_ptr<ViewportContext> context_;

    WindowInput input_;
    KeyTracker keys_;
    PointerTracker pointer_;
    ChordBatch chords_;
    std::deque<SDL_Event> held_; // events the toolkit takes in a later frame, in order
    SdlFrame frame_;
    bool close_requested_ = false;
    bool pointer_moved_ = false;
    Vec2 wheel_;
    bool force_redraw_ = true;
    std::optional<Instant> redraw_at_;
    std::optional<std::uint64_t> last_hash_;
};

} // namespace tavirex::shell
