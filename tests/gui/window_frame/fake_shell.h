#pragma once
// A shell without a display for the per-frame body: one headless ImGui context for every window, window input
// set by the test, and every window command and shown window written down.

#include "gui/shell/fonts/font_registry.h"
#include "gui/shell/shell.h"
#include "support/recording_repaint.h"

#include <fmt/format.h>
#include <imgui.h>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tavirex::testing {

// Commands written down as "<window> <command>".
class CommandLog final : public shell::WindowCommands {
  public:
    CommandLog(std::string window, std::vector<std::string>& log) : window_(std::move(window)), log_(log) {}
    void focus() override { add("focus"); }
    void minimize() override { add("minimize"); }
    void restore() override { add("restore"); }
    void set_outer_position(shell::Vec2 p) override { add(fmt::format("position {} {}", p.x, p.y)); }
    void set_inner_size(shell::Vec2 s) override { add(fmt::format("size {} {}", s.x, s.y)); }
    void set_title(std::string_view t) override { add(fmt::format("title {}", t)); }
    void set_min_inner_size(shell::Vec2 s) override { add(fmt::format("min {} {}", s.x, s.y)); }
    void set_always_on_top(bool on) override { add(fmt::format("on_top {}", on)); }
    void set_resizable(bool on) override { add(fmt::format("resizable {}", on)); }

  private:
    void add(std::string line) { log_.push_back(window_ + " " + line); }
    std::string window_;
    std::vector<std::string>& log_;
};

using RepaintLog = test_support::RecordingRepaint;

struct ShownWindow {
    std::string id;
    shell::ViewportOptions options;
};

class FakeShell final : public shell::Shell {
  public:
    FakeShell() : context_(ImGui::CreateContext(&baked().atlas)), repaint_(std::make_shared<RepaintLog>()) {
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = {900, 45};
        io.DeltaTime = 1.0f / 60.0f;
    }
    ~FakeShell() override { ImGui::DestroyContext(context_); }

    // The input of a window for the next frames (the root's id is "root").
    shell::WindowInput& input(const std::string& id) { return inputs_[id]; }

    // Runs one frame of `body` and returns the windows shown in it, in order.
    template <class F> std::vector<ShownWindow> frame(F&& body) {
        shown_.clear();
        ImGui::SetCurrentContext(context_);
        ImGui::NewFrame();
        body();
        ImGui::Render();
        for (auto& [id, in] : inputs_) {
            in.key_events.clear();
            in.close_requested = false;
        }
        return shown_;
    }

    std::vector<std::string> take_commands() { return std::exchange(commands_, {}); }
    bool quit_requested() const { return quit_; }
    RepaintLog& repaints() { return *repaint_; }

    void show_viewport(std::string_view id, const shell::ViewportOptions& options,
                       shell::FunctionRef<void(shell::ViewportContext&)> body) override {
        shown_.push_back({std::string(id), options});
        Window& window = window_for(std::string(id));
        body(window.context);
    }
    shell::ViewportContext& root() override { return window_for("root").context; }
    bool begin_root_body() override { return true; } // frame() runs the root's ImGui frame every time
    shell::WindowCommands& commands_for(std::string_view id) override {
        return window_for(std::string(id)).log;
    }
    RepaintHandle& repaint() override { return *repaint_; }
    std::shared_ptr<RepaintHandle> repaint_handle() override { return repaint_; }
    const shell::FontRegistry& fonts() const override { return baked().fonts; }
    const ImGuiStyle& style() const override { return style_; }
    void set_style(const ImGuiStyle& style) override { style_ = style; }
    // No GL here: an empty texture, which the scope window treats as not made yet (it draws no waterfall).
    std::unique_ptr<shell::Texture> make_texture(int, int, std::span<const std::uint8_t>) override {
        return nullptr;
    }
    bool viewports_available() const override { return true; }
    std::vector<shell::DisplayArea> displays() const override { return display_list; }
    void quit() override { quit_ = true; }

    // The displays the shell reports (none: the window system does not tell).
    std::vector<shell::DisplayArea> display_list;
    bool press_waiting() const override { return press; }
    // A button or key waits for the next frames.
    bool press = false;
    shell::ShellStats stats() const override { return {}; }

  private:
    struct Window {
        Window(const std::string& id, FakeShell& shell)
            : id(id), log(id, shell.commands_),
              context(shell::ViewportContext::Parts{this->id, &shell.inputs_[id], &log, shell.repaint_.get(),
                                                    &baked().fonts, &shell, &force_redraw}) {}
        std::string id;
        CommandLog log;
        bool force_redraw = false;
        shell::ViewportContext context;
    };

    Window& window_for(const std::string& id) {
        auto it = windows_.find(id);
        if (it == windows_.end()) it = windows_.emplace(id, std::make_unique<Window>(id, *this)).first;
        return *it->second;
    }

    // The program's fonts, baked once for every test of the process.
    struct Baked {
        ImFontAtlas atlas;
        shell::FontRegistry fonts;
        Baked() {
            std::vector<std::string> warnings;
            auto built = shell::FontRegistry::build(atlas, warnings);
            if (!built) throw std::runtime_error(built.error());
            fonts = std::move(*built);
        }
    };
    static Baked& baked() {
        static Baked fonts;
        return fonts;
    }

    ImGuiContext* context_;
    std::shared_ptr<RepaintLog> repaint_;
    ImGuiStyle style_;
    std::map<std::string, shell::WindowInput> inputs_;
    std::map<std::string, std::unique_ptr<Window>> windows_;
    std::vector<std::string> commands_;
    std::vector<ShownWindow> shown_;
    bool quit_ = false;
};

} // namespace tavirex::testing
