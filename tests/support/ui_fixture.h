#pragma once
// The window bodies without a display: a toolkit context over the shell's real font atlas, a window input the
// test writes, recorded window commands and repaints, and a shell stand-in for the main bar.

#include "comm/radio_command.h"
#include "gui/app/app_state.h"
#include "gui/shell/fonts/font_files.h"
#include "gui/shell/shell.h"
#include "gui/theme/theme_style.h"
#include "gui/theme/theme_visuals.h"
#include "gui/widgets/shell_windows_by_name.h"
#include "support/missing_service.h"
#include "support/recording_repaint.h"

#include <cstdlib>
#include <fmt/format.h>
#include <functional>
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tavirex::testing {

class RecordingWindowCommands final : public shell::WindowCommands {
  public:
    explicit RecordingWindowCommands(std::string name, std::vector<std::string>& log)
        : name_(std::move(name)), log_(log) {}
    void focus() override { log("focus"); }
    void minimize() override { log("minimize"); }
    void restore() override { log("restore"); }
    void set_outer_position(shell::Vec2 p) override { log(fmt::format("position {} {}", p.x, p.y)); }
    void set_inner_size(shell::Vec2 s) override { log(fmt::format("size {} {}", s.x, s.y)); }
    void set_title(std::string_view t) override { log(fmt::format("title {}", t)); }
    void set_min_inner_size(shell::Vec2 s) override { log(fmt::format("min {} {}", s.x, s.y)); }
    void set_always_on_top(bool on) override { log(fmt::format("on_top {}", on)); }
    void set_resizable(bool on) override { log(fmt::format("resizable {}", on)); }

  private:
    void log(std::string line) { log_.push_back(name_ + " " + line); }
    std::string name_;
    std::vector<std::string>& log_;
};

// The shell's fonts, baked once for all the tests that draw.
struct SharedFonts {
    ImFontAtlas atlas;
    std::optional<shell::FontRegistry> registry;
    std::string error;
    static SharedFonts& get() {
        static SharedFonts fonts;
        return fonts;
    }

  private:
    SharedFonts() {
        std::vector<std::string> warnings;
        auto built = shell::FontRegistry::build(atlas, warnings);
        if (built)
            registry.emplace(std::move(built.value()));
        else
            error = built.error();
    }
};

// The shell around the bar: fonts, commands to windows by name (recorded), repaint handles.
class FakeShell final : public shell::Shell {
  public:
    explicit FakeShell(std::vector<std::string>& log) : log_(log) {}

    void show_viewport(std::string_view, const shell::ViewportOptions&,
                       shell::FunctionRef<void(shell::ViewportContext&)>) override {}
    shell::ViewportContext& root() override { std::abort(); } // the bodies under test never ask
    bool begin_root_body() override { return true; }
    shell::WindowCommands& commands_for(std::string_view id) override {
        auto it = named_commands_.find(std::string(id));
        if (it == named_commands_.end())
            it = named_commands_
                     .emplace(std::string(id),
                              std::make_unique<RecordingWindowCommands>(std::string(id), log_))
                     .first;
        return *it->second;
    }
    RepaintHandle& repaint() override { return repaint_; }
    std::shared_ptr<RepaintHandle> repaint_handle() override { return shared_repaint_; }
    const shell::FontRegistry& fonts() const override { return *SharedFonts::get().registry; }
    const ImGuiStyle& style() const override { return style_; }
    void set_style(const ImGuiStyle& style) override { style_ = style; }
    std::unique_ptr<shell::Texture> make_texture(int, int, std::span<const std::uint8_t>) override {
        return nullptr;
    }
    bool viewports_available() const override { return true; }
    void quit() override {}
    shell::ShellStats stats() const override { return {}; }

  private:
    std::vector<std::string>& log_;
    ImGuiStyle style_;
    test_support::RecordingRepaint repaint_;
    std::shared_ptr<RepaintHandle> shared_repaint_ = std::make_shared<NullRepaint>();
    std::map<std::string, std::unique_ptr<RecordingWindowCommands>> named_commands_;
};

// One window of `size`, its input, and a shell stand-in around it.
class UiFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        SharedFonts& fonts = SharedFonts::get();
        if (!fonts.registry) {
            // Without the font files there is nothing to draw with; with them, a failed build is a fault.
            if (shell::find_font_file("DejaVu Sans", "DejaVu Sans"))
                FAIL() << "the fonts are installed but their build failed: " << fonts.error;
            TAVIREX_SKIP_MISSING_SERVICE("fonts unavailable: " << fonts.error);
        }
        context_ = ImGui::CreateContext(&fonts.atlas);
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = size;
        io.DeltaTime = 1.0f / 60.0f;
        apply_theme(ImGui::GetStyle(), kThemeDark);
        state.services.sleep = [this](Duration d) { sleeps.push_back(d); };
        state.services.start_link = [this](ConnectionMode, LinkConfig config) {
            started_links.push_back(std::move(config));
            return Status{};
        };
    }
    void TearDown() override {
        if (context_) ImGui::DestroyContext(context_);
    }

    // Gives the state a command channel, as a running link would.
    void link_up(bool synced = true) {
        auto channel = make_channel<RadioCommand>();
        state.link.command_sender = std::move(channel.sender);
        commands_rx.emplace(std::move(channel.receiver));
        state.link.connected = true;
        state.link.synced = synced;
    }

    std::vector<RadioCommand> sent() {
        std::vector<RadioCommand> out;
        if (!commands_rx) return out;
        while (auto got = commands_rx->try_recv())
            out.push_back(*got.value);
        return out;
    }

    // One frame with the pointer at `pointer` and the primary button `down`; `body` runs in a window filling
    // the display. Returns the item under the pointer at the end of the frame.
    ImGuiID frame(ImVec2 pointer, bool down, const std::function<void(shell::ViewportContext&)>& body) {
        ImGuiIO& io = ImGui::GetIO();
        io.AddMousePosEvent(pointer.x, pointer.y);
        io.AddMouseButtonEvent(0, down);
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(size);
        ImGui::Begin("host", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
        bool redraw = false;
        shell::ViewportContext ctx({"vfo_window", &input, &window_commands, &window_repaint,
                                    &*SharedFonts::get().registry, &shell, &redraw});
        body(ctx);
        ImGui::End();
        ImGui::EndFrame();
        // As the main loop does at the end of each frame: what the store's work found is applied.
        ShellWindowsByName windows(shell);
        take_store_results(state, windows);
        input.key_events.clear();
        input.scroll_delta = {};
        return GImGui->HoveredId;
    }

    // The id of a hardware button, as the toolkit derives it in the host window.
    ImGuiID hardware_button_id(std::string_view label) {
        return ImHashStr("##hardware_button", 0, ImHashStr(label.data(), label.size(), host_id()));
    }
    ImGuiID item_id(std::string_view name) { return ImHashStr(name.data(), name.size(), host_id()); }
    ImGuiID host_id() { return ImHashStr("host"); }

    // Scans a line of points; returns the first point whose hovered item is `id`.
    std::optional<ImVec2> find(ImGuiID id, ImVec2 from, ImVec2 step, int count,
                               const std::function<void(shell::ViewportContext&)>& body) {
        for (int i = 0; i < count; ++i) {
            const ImVec2 p(from.x + step.x * i, from.y + step.y * i);
            if (frame(p, false, body) == id) return p;
        }
        return std::nullopt;
    }

    // The first point of a grid over the window (after a frame with the pointer in its far corner) at which
    // the item `id` is under the pointer.
    std::optional<ImVec2> locate(ImGuiID id, const std::function<void(shell::ViewportContext&)>& body,
                                 ImVec2 step = ImVec2(10, 3)) {
        frame(ImVec2(size.x - 2, size.y - 2), false, body);
        for (float y = step.y; y < size.y; y += step.y)
            for (float x = step.x; x < size.x; x += step.x)
                if (frame(ImVec2(x, y), false, body) == id) return ImVec2(x, y);
        return std::nullopt;
    }

    // A click: press, then release, at `p`.
    void click(ImVec2 p, const std::function<void(shell::ViewportContext&)>& body) {
        frame(p, false, body);
        frame(p, true, body);
        frame(p, false, body);
    }

    ImVec2 size{460, 548};
    AppState state;
    shell::WindowInput input;
    std::vector<std::string> command_log;
    RecordingWindowCommands window_commands{"self", command_log};
    test_support::RecordingRepaint window_repaint;
    std::optional<Receiver<RadioCommand>> commands_rx;
    std::vector<LinkConfig> started_links;
    std::vector<Duration> sleeps;

    FakeShell shell{command_log};

  private:
    ImGuiContext* context_ = nullptr;
};

} // namespace tavirex::testing
