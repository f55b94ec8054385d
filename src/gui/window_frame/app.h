#pragma once
// The application object the shell runs: the whole state, and the main bar's own frame rules (never
// minimised, compact after 10 s without pointer activity, translated title) before each frame's body.

#include "gui/app/app_state.h"
#include "gui/app/language/language_config.h"
#include "gui/shell/shell.h"
#include "gui/windows/main_bar/main_bar_sizing.h"
#include "platform/channel.h"

#include <functional>
#include <memory>
#include <optional>

namespace tavirex {

// Starts the RC-28 knob thread with its two channel ends and the repaint handle.
using KnobThreadStarter =
    std::function<void(Sender<Rc28Event>, Receiver<Rc28Leds>, std::shared_ptr<RepaintHandle>)>;

class App final : public shell::ShellApp {
  public:
    App(AppState state, std::shared_ptr<RepaintHandle> repaint);
    // The shell ends the application before its renderer and texture registry: the window textures the
    // application made end here.
    ~App() override;
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    void update_frame(shell::Shell& shell) override;
    void display_lost() override;

    AppState& state() { return state_; }
    const MainBarSizing& main_bar() const { return main_bar_; }

  private:
    AppState state_;
    std::shared_ptr<RepaintHandle> repaint_;
    MainBarSizing main_bar_;
    // Test hook (TAVIREX_TEST_WINDOW_STALL_MS): the window thread stalls once, that long, on the first frame
    // after the link wrote a PTT on, as a long piece of work on the window thread would.
    std::optional<milliseconds> stall_once_;
};

// Builds the state from the settings and files of the working folder, installs `language` (a stored
// `active_language` wins), opens the knob's two channels and hands their other ends to `start_knob`.
std::unique_ptr<App> create_app(LanguageConfig language, shell::Shell& shell,
                                const KnobThreadStarter& start_knob);

} // namespace tavirex
