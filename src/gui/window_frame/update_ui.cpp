#include "gui/window_frame/update_ui.h"

#include "gui/app/audio_hooks.h"
#include "gui/app/frame_core.h"
#include "gui/app/link_control.h"
#include "gui/app/link_doubt.h"
#include "gui/app/settings/persist_settings.h"
#include "gui/app/station_list_reads.h"
#include "gui/app/store_work.h"
#include "gui/theme/theme_style.h"
#include "gui/widgets/shell_windows_by_name.h"
#include "gui/window_frame/floating_windows.h"
#include "gui/windows/main_bar/main_bar.h"
#include "gui/windows/main_bar/main_bar_panel.h"
#include "gui/windows/main_bar/space_ptt_key.h"

#include <algorithm>
#include <chrono>
#include <imgui.h>

namespace tavirex {

static_assert(kRootWindowName == shell::kRootViewportId);
static_assert(kApplicationFrameName == shell::kApplicationFrameId);

namespace {

void apply_selected_theme(const AppState& state, shell::Shell& shell) {
    ImGuiStyle style;
    apply_theme(style, static_cast<std::size_t>(state.settings.selected_theme));
    shell.set_style(style);
}

// The lists and the save asked once the job before has ended; a save that waits for its time wakes the
// frame that writes it.
void serve_store_requests(AppState& state, RepaintHandle& repaint) {
    serve_list_reads(state);
    if (const auto due = serve_settings_save(state)) {
        const auto wait = std::chrono::ceil<milliseconds>(*due - state.now());
        repaint.request_repaint_of_after(kRootWindowName, std::max(wait, milliseconds(1)));
    }
}

void close_program(AppState& state, shell::Shell& shell) {
    close_link_for_exit(state);
    // The settings save just queued is written; an import still running is rolled back.
    state.store->finish();
    shell.quit();
}

} // namespace

void update_ui(AppState& state, shell::Shell& shell, const std::shared_ptr<RepaintHandle>& repaint,
               const UiFrameParts& parts) {
    shell::ViewportContext& root = shell.root();
    // A click or a key is answered at once: the limiter holds back only the frames nobody acts in.
    parts.pacer.pace(root.id(), shell.press_waiting(), root.repaint());
    const bool root_close_requested =
        run_frame_core(state, repaint, RootWindowInput{root.input().close_requested, root.input().focused});
    apply_selected_theme(state, shell);

    // The main bar is built again when it has something new: input, a request that names it, or a change of
    // what it shows; a scope line or a meter reading only wakes the application's work, which names the
    // windows that show them.
    const std::uint64_t bar = main_bar_print(state);
    if (bar != state.ui.main_bar_drawn) root.repaint().request_repaint_of(kRootWindowName);
    const bool root_body = shell.begin_root_body();
    if (root_body) {
        draw_main_bar_panel(state, shell);
        state.ui.main_bar_drawn = bar;
    }
    show_floating_windows({state, shell, parts.shared, parts.pacer, root_close_requested});
    if (root_body) draw_title_strip_panel(shell);
    end_audio_layer_frame(state);

    apply_main_bar_space_ptt(state, root);
    // What the store's worker finished is applied after every key of this frame was sent: a list read
    // again never holds up the transmitter.
    ShellWindowsByName windows(shell);
    take_store_results(state, windows);
    serve_store_requests(state, root.repaint());
    apply_focus_rule(state, shell);
    // What this frame drew is what the operator acts on next.
    state.ui.transmit_sight.drawn(TransmitSeen{transmit_shown(state), state.keyer.loop_running}, state.now());
    if (root_close_requested) close_program(state, shell);
}

} // namespace tavirex
