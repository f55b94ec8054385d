// Tavirex: runs an Icom transceiver from a PC over CI-V. Start-up: the timer resolution, the version, the
// update offer, the translation file, the renderer, then the main bar and the shell's event loop.

#include "comm/rc28/rc28_knob.h"
#include "database/settings_store.h"
#include "database/store_wait.h"
#include "gui/app/language/language_config.h"
#include "gui/shell/message_box.h"
#include "gui/shell/shell.h"
#include "gui/window_frame/app.h"
#include "gui/window_frame/start_choices.h"
#include "gui/window_frame/update_offer.h"
#include "gui/windows/main_bar/main_bar_sizing.h"
#include "gui/windows/menu/guide_files.h"
#include "platform/app_version.h"
#include "platform/process_launch.h"
#include "platform/timer_resolution.h"

#include <cstdio>
#include <fmt/format.h>
#include <string>
#include <vector>

namespace tavirex {
namespace {

// The main bar: a strip at the top-left corner that stays above other windows, with no minimise button and
// no icon.
shell::ViewportOptions root_window_options(std::string title) {
    shell::ViewportOptions options;
    options.title = std::move(title);
    options.position = shell::Vec2{0, 0};
    options.inner_size = kMainBarSize;
    options.resizable = false;
    options.minimize_button = false;
    options.always_on_top = true;
    options.empty_icon = true;
    return options;
}

// A knob thread that cannot be started (no resources left) leaves the knob without effect; the program runs
// on.
void start_knob(Sender<Rc28Event> events, Receiver<Rc28Leds> lamps, std::shared_ptr<RepaintHandle> repaint) {
    if (const Status started =
            start_rc28_knob_thread(std::move(events), std::move(lamps), std::move(repaint));
        !started)
        fmt::print(stderr, "⚠️ {}\n", started.error());
}

// The GPU-API renderer is the shell's Vulkan one.
shell::RendererKind choose_renderer(const std::vector<std::string>& arguments, const SettingsMap& settings) {
    const Renderer chosen = renderer_from_settings(renderer_from_arguments(arguments), settings);
    return chosen == Renderer::GpuApi ? shell::RendererKind::Vulkan : shell::RendererKind::OpenGl;
}

int run(int argc, char** argv) {
    const TimerResolutionGuard timer_resolution(1);
    (void)version_text();
    // A Yes ends the program at once; the browser is opened through xdg-open, never a shell.
    if (check_for_update(default_update_check_settings(), shell::ask_yes_no,
                         [](const std::string& url) { (void)open_url(url, std::chrono::milliseconds(0)); }))
        return 0;

    // The GUI thread never waits long for a store that another program holds locked.
    const ScopedStoreWait store_wait;
    LanguageConfig language = default_language_config();
    for (const std::string& problem : load_start_language(language, executable_folder(), working_folder()))
        fmt::print(stderr, "{}\n", problem);
    for (const std::string& problem : place_missing_guides(executable_folder(), working_folder()))
        fmt::print(stderr, "{}\n", problem);
    const std::vector<std::string> arguments(argv, argv + argc);
    const SettingsMap settings = load_settings();
    apply_stored_language(language, settings);
    const shell::RendererKind renderer = choose_renderer(arguments, settings);

    const Status result =
        shell::run_shell(root_window_options(initial_title()), renderer, [&](shell::Shell& shell) {
            return std::unique_ptr<shell::ShellApp>(create_app(std::move(language), shell, start_knob));
        });
    if (!result) {
        fmt::print(stderr, "Error: {}\n", result.error());
        return 1;
    }
    return 0;
}

} // namespace
} // namespace tavirex

int main(int argc, char** argv) {
    return tavirex::run(argc, argv);
}
