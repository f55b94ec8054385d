/*
 * Assembles the application and runs its frames. create_app builds the state, settles the
 * language, connects the knob's channels and moves it all into an App. Each update_frame then
 * feeds the root window's input to the main bar's sizing, sends the resulting commands and the
 * title to the root window, and lets update_ui draw from the same state.
 */
#include "gui/window_frame/app.h"

#include "database/settings_store.h"
#include "gui/app/build_app_state.h"
#include "gui/app/link_control.h"
#include "gui/app/window_registry.h"
#include "gui/window_frame/start_choices.h"
#include "gui/window_frame/update_ui.h"
#include "gui/windows/main_bar/main_bar.h"
#include "gui/windows/scope/waterfall_texture.h"
#include "platform/app_version.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace tavirex {

namespace {

std::optional<milliseconds> stall_from_environment() {
    const char* text = std::getenv("TAVIREX_TEST_WINDOW_STALL_MS");
    if (text == nullptr) return std::nullopt;
    unsigned ms = 0;
    const char* end = text + std::strlen(text);
    // The whole value must be a number from 1 to 60000: 250 is taken, 250ms is refused for its
    // tail. A number too large for unsigned leaves ms at 0 and is refused too.
    if (std::from_chars(text, end, ms).ptr != end || ms == 0 || ms > 60'000) return std::nullopt;
    return milliseconds(ms);
}

} // namespace

// Members initialise in the order the class declares them, so state_ is already filled when
// main_bar_ takes its time from it. The body must use repaint_, as the parameter has been moved
// from.
App::App(AppState state, std::shared_ptr<RepaintHandle> repaint)
    : state_(std::move(state)), repaint_(std::move(repaint)), main_bar_{state_.now(), false},
      stall_once_(stall_from_environment()) {
    // The program's store work that may wait runs off the window thread.
    state_.store->use_worker(repaint_);
}

App::~App() {
    process_waterfall_texture().end();
}

void App::display_lost() {
    close_without_display(state_);
}

void App::update_frame(shell::Shell& shell) {
    // The exchange empties stall_once_ before the sleep, so later frames skip this.
    if (stall_once_ && state_.link.ptt_written == true)
        std::this_thread::sleep_for(*std::exchange(stall_once_, std::nullopt));
    shell::ViewportContext& root = shell.root();
    const shell::WindowInput& in = root.input();
    const MainBarActions actions =
        size_main_bar(main_bar_, {in.minimized, in.pointer_active(), state_.now(), main_bar_alert(state_)});
    if (actions.restore_and_focus) {
        root.commands().restore();
        root.commands().focus();
    }
    if (actions.inner_size) root.commands().set_inner_size(*actions.inner_size);
    // The main bar's own check: the other windows have nothing new for it.
    if (actions.repaint_later) root.repaint().request_repaint_of_after(kRootWindowName, kMainBarIdleCheck);
    root.commands().set_title(
        main_bar_title(tr(state_.language_config, std::string_view("window_title")), version_text()));
    update_ui(state_, shell, repaint_);
}

std::unique_ptr<App> create_app(LanguageConfig language, shell::Shell& shell,
                                const KnobThreadStarter& start_knob) {
    std::shared_ptr<RepaintHandle> repaint = shell.repaint_handle();
    AppState state = build_app_state();
    // Must come before the move into the state, which leaves `language` spent.
    apply_stored_language(language, load_settings());
    state.language_config = std::move(language);

    auto [event_sender, event_receiver] = make_channel<Rc28Event>();
    auto [led_sender, led_receiver] = make_channel<Rc28Leds>();
    state.link.knob_event_receiver = std::move(event_receiver);
    state.link.knob_led_sender = std::move(led_sender);
    // An empty starter is allowed: no knob thread is started and the two outer channel ends go
    // away with this call. The handle is passed as a copy because App takes it next.
    if (start_knob) start_knob(std::move(event_sender), std::move(led_receiver), repaint);
    return std::make_unique<App>(std::move(state), std::move(repaint));
}

} // namespace tavirex
