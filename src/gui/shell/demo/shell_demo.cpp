// A small program on the shell alone: a root bar and two floating windows with multilingual text, symbols and
// a text field. The shell's display tests and the idle benchmark run it.
//   --log-keys     print every window's key events ("key <window> <key> press|repeat|release")
//   --log-frames   print a line for every frame: "frame <frames so far> renders <window pictures drawn so
//   far>"
//   --log-input    print a window's state line whenever it changes
//                  ("state <window> focused=0|1 minimized=0|1 hovered=0|1 outer=x,y,w,h inner=x,y,w,h")
//   --vulkan       draw with the Vulkan renderer
// Keys in the text window send commands to the other windows, for the display test:
//   m move the symbols window to 700,500   s size it to 350 x 180   i minimise it   r restore it
//   f raise both floating windows and give the keyboard to the root   c shrink the root to 75 x 45

#include "gui/shell/panel.h"
#include "gui/shell/shell.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <imgui.h>
#include <map>
#include <optional>
#include <string>
#include <string_view>

using namespace tavirex::shell;

namespace {

constexpr const char* kSample = "Français Deutsch Русский 🟢 ⏰ 🔴 🔄 🔌 📻";
// UTF-32, so that each element is one code point and can be looked up as one glyph.
constexpr std::u32string_view kSymbols = U"🟢⏰🔴🔄🔌📻éßЖ";

struct Options {
    bool log_keys = false;
    bool log_frames = false;
    bool log_input = false;
};

// Gives the word printed in key lines; a value outside the three enumerators prints as "?".
const char* action_name(KeyAction a) {
    switch (a) {
    case KeyAction::Press:
        return "press";
    case KeyAction::Repeat:
        return "repeat";
    case KeyAction::Release:
        return "release";
    }
    return "?";
}

// Prints one line per event in the order received. The names are string views, which need not end
// in a zero byte, hence the explicit lengths in the format.
void log_keys(std::string_view window, const WindowInput& input) {
    for (const KeyEvent& e : input.key_events) {
        const std::string_view name = key_name(e.key);
        std::printf("key %.*s %.*s %s\n", static_cast<int>(window.size()), window.data(),
                    static_cast<int>(name.size()), name.data(), action_name(e.action));
    }
    // Output to a pipe is buffered in blocks, so without the flush a program reading it would see
    // the keys late. One flush covers the whole batch.
    if (!input.key_events.empty()) std::fflush(stdout);
}

// Writes x,y,w,h with fractions cut off: a corner at 100.7,120.2 with size 460 x 300 gives
// "100,120,460,300". A change that leaves the whole numbers alone therefore leaves the text alone
// too.
std::string describe(const std::optional<Rect>& r) {
    if (!r) return "none";
    return std::to_string(static_cast<int>(r->min.x)) + "," + std::to_string(static_cast<int>(r->min.y)) +
           "," + std::to_string(static_cast<int>(r->width())) + "," +
           std::to_string(static_cast<int>(r->height()));
}

// Prints the window's state when it differs from the last one printed for it.
void log_state(std::string_view window, const WindowInput& in,
               std::map<std::string, std::string, std::less<>>& last) {
    // The finished text is also what gets compared, so a field added here automatically counts as
    // a change. An unknown minimized state prints as 0.
    const std::string line = "state " + std::string(window) + " focused=" + (in.focused ? "1" : "0") +
                             " minimized=" + (in.minimized.value_or(false) ? "1" : "0") +
                             " hovered=" + (in.hovered ? "1" : "0") + " outer=" + describe(in.outer_rect) +
                             " inner=" + describe(in.inner_rect);
    // The map's transparent comparator (std::less<>) allows a lookup by string view without
    // building a string.
    auto it = last.find(window);
    if (it != last.end() && it->second == line) return;
    last[std::string(window)] = line;
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// Checks each symbol in three of the roles at the default size and prints one line, "none"
// included, so a reader can count on the line being there.
void report_missing_glyphs(const FontRegistry& fonts) {
    std::string missing;
    for (FontRole role : {FontRole::Proportional, FontRole::Strong, FontRole::Monospace}) {
        for (char32_t c : kSymbols) {
            // The lookup without fallback returns null for an absent glyph; the ordinary one would
            // hand back the replacement glyph and hide the gap.
            if (fonts.get(role)->FindGlyphNoFallback(static_cast<ImWchar>(c)) == nullptr)
                missing += " U+" + std::to_string(static_cast<unsigned>(c));
        }
    }
    std::printf("missing glyphs:%s\n", missing.empty() ? " none" : missing.c_str());
}

// Each update logs the root's input first, then submits the root bar and whichever floating
// windows are still open. The window bodies log their own input and record close requests in the
// show flags.
class DemoApp final : public ShellApp {
  public:
    DemoApp(Shell& shell, Options options) : options_(options) {
        report_missing_glyphs(shell.fonts());
        // snprintf cuts the text to the buffer and ends it with a zero byte, which InputText
        // relies on.
        std::snprintf(field_.data(), field_.size(), "%s", "Mémoire 📻 🟢 Привет");
    }

    void update_frame(Shell& shell) override {
        ViewportContext& root = shell.root();
        if (options_.log_keys) log_keys("root", root.input());
        if (options_.log_input) log_state("root", root.input(), states_);
        if (options_.log_frames) {
            const ShellStats s = shell.stats();
            std::printf("frame %llu renders %llu\n", static_cast<unsigned long long>(s.frames),
                        static_cast<unsigned long long>(s.renders));
            std::fflush(stdout);
        }
        // The rest of the update still runs after quit(), so the windows are submitted once more
        // in this pass.
        if (root.input().close_requested) {
            const ShellStats s = shell.stats();
            std::printf("closing: frames=%llu renders=%llu\n", static_cast<unsigned long long>(s.frames),
                        static_cast<unsigned long long>(s.renders));
            std::fflush(stdout);
            shell.quit();
        }
        if (shell.begin_root_body()) draw_bar(shell);
        // The body may clear show_text_ while it runs. The flag is tested before the call, so a
        // closed window stops being submitted from the next update on.
        if (show_text_)
            shell.show_viewport("demo_text", text_options(), [&](ViewportContext& ctx) { text_body(ctx); });
        if (show_symbols_)
            shell.show_viewport("demo_symbols", symbol_options(),
                                [&](ViewportContext& ctx) { symbols_body(ctx); });
        // Printed once, after the first update has submitted its windows, so a script can wait for
        // this line before it starts.
        if (!opened_) {
            std::printf("ready\n");
            std::fflush(stdout);
        }
        // Set only after both option functions have run, because they give the starting position
        // and size while this is false.
        opened_ = true;
    }

  private:
    void draw_bar(Shell& shell) {
        Panel bar("##bar", whole_window(), {0x141419, 8.0f});
        // Declared after the panel, so it is destroyed first and the font is restored before the
        // panel ends.
        ScopedFont strong(shell.fonts(), FontRole::Strong);
        ImGui::TextUnformatted("🟢 Tavirex");
        ImGui::SameLine();
        ImGui::TextUnformatted(kSample);
    }

    // Position and size are filled in on the first update only; repeating them would keep asking
    // for the starting placement after a move or resize. The title and minimum size are given each
    // time.
    ViewportOptions text_options() const {
        ViewportOptions o;
        o.title = "📻 Texte";
        if (!opened_) {
            o.position = Vec2{100, 120};
            o.inner_size = Vec2{460, 300};
        }
        o.min_inner_size = Vec2{300, 200};
        return o;
    }

    ViewportOptions symbol_options() const {
        ViewportOptions o;
        o.title = "⏰ Symboles";
        if (!opened_) {
            // The text window starts at x 100 and is 460 wide, so its content ends near 560;
            // starting at 640 keeps the two side by side.
            o.position = Vec2{640, 120};
            o.inner_size = Vec2{320, 160};
        }
        return o;
    }

    // Input is handled before anything is drawn. Commands are sent from here alone, so the command
    // keys work through this window's input and not through the other two.
    void text_body(ViewportContext& ctx) {
        if (options_.log_keys) log_keys(ctx.id(), ctx.input());
        if (options_.log_input) log_state(ctx.id(), ctx.input(), states_);
        if (ctx.input().close_requested) show_text_ = false;
        send_commands(ctx.shell(), ctx.input());
        Panel panel("##text", whole_window(), {0x202024, 10.0f});
        const FontRegistry& fonts = ctx.fonts();
        ImGui::TextUnformatted(kSample);
        {
            // Each block ends its font before the next begins, so the sizes do not nest. A size
            // that was not baked gets the nearest one that was.
            ScopedFont f(fonts, FontRole::Strong, 16);
            ImGui::TextUnformatted("Gras : Français Deutsch Русский");
        }
        {
            ScopedFont f(fonts, FontRole::Italic, 11);
            ImGui::TextUnformatted("Italique : Français Deutsch Русский 🔌");
        }
        {
            ScopedFont f(fonts, FontRole::Monospace);
            ImGui::TextUnformatted("Mono : 14.074.000 MHz 🔄");
        }
        {
            ScopedFont f(fonts, FontRole::Strong, 36);
            ImGui::TextUnformatted("14.074.000");
        }
        // InputText edits the array in place. The size passed includes the final zero byte, so the
        // field holds at most 255 bytes of UTF-8, which is fewer characters when they are accented
        // or symbols.
        ImGui::InputText("##field", field_.data(), field_.size());
    }

    void symbols_body(ViewportContext& ctx) {
        if (options_.log_keys) log_keys(ctx.id(), ctx.input());
        if (options_.log_input) log_state(ctx.id(), ctx.input(), states_);
        if (ctx.input().close_requested) show_symbols_ = false;
        Panel panel("##symbols", whole_window(), {0x000000, 10.0f});
        ScopedFont f(ctx.fonts(), FontRole::Proportional, 22);
        ImGui::TextUnformatted("🟢 ⏰ 🔴 🔄 🔌 📻");
    }

    // Windows are addressed by the same ids that update_frame passes to show_viewport; an id
    // changed in one place must change in the other. The tests are independent, so several keys in
    // one update each send their command.
    static void send_commands(Shell& shell, const WindowInput& in) {
        WindowCommands& symbols = shell.commands_for("demo_symbols");
        if (in.key_pressed_fresh(Key::M)) symbols.set_outer_position({700, 500});
        if (in.key_pressed_fresh(Key::S)) symbols.set_inner_size({350, 180});
        if (in.key_pressed_fresh(Key::I)) symbols.minimize();
        if (in.key_pressed_fresh(Key::R)) symbols.restore();
        if (in.key_pressed_fresh(Key::C)) shell.commands_for(kRootViewportId).set_inner_size({75, 45});
        // The order matters: the root is asked for last so that it ends up with the keyboard,
        // after both floating windows have been raised.
        if (in.key_pressed_fresh(Key::F)) {
            symbols.focus();
            shell.commands_for("demo_text").focus();
            shell.commands_for(kRootViewportId).focus();
        }
    }

    Options options_;
    // The last state line printed for each window, keyed by window id and shared by the root and
    // both floating windows.
    std::map<std::string, std::string, std::less<>> states_;
    bool opened_ = false;
    bool show_text_ = true;
    bool show_symbols_ = true;
    std::array<char, 256> field_{};
};

} // namespace

// Flags may be combined in any order, and an unknown argument is ignored. A failure of the shell
// goes to stderr with exit code 1, which keeps it apart from the log lines on stdout.
int main(int argc, char** argv) {
    Options options;
    tavirex::shell::RendererKind renderer = tavirex::shell::RendererKind::OpenGl;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--log-keys") == 0) options.log_keys = true;
        if (std::strcmp(argv[i], "--log-frames") == 0) options.log_frames = true;
        if (std::strcmp(argv[i], "--log-input") == 0) options.log_input = true;
        if (std::strcmp(argv[i], "--vulkan") == 0) renderer = tavirex::shell::RendererKind::Vulkan;
    }
    ViewportOptions root;
    root.title = "Tavirex shell demo";
    root.position = Vec2{0, 0};
    // The bar covers y 0 to 45, which leaves the floating windows, placed at y 120, clear of it.
    root.inner_size = Vec2{900, 45};
    root.resizable = false;
    root.always_on_top = true;
    const tavirex::Status status =
        run_shell(root, renderer, [&](Shell& shell) { return std::make_unique<DemoApp>(shell, options); });
    if (!status) {
        std::fprintf(stderr, "Error: %s\n", status.error().c_str());
        return 1;
    }
    return 0;
}
