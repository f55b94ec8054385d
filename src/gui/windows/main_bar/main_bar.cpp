#include "gui/windows/main_bar/main_bar.h"

#include "comm/window_key_watch.h"
#include "database/store_wait.h"
#include "gui/app/language/fill_in.h"
#include "gui/app/language/language_config.h"
#include "gui/app/link_doubt.h"
#include "gui/app/notice_text.h"
#include "gui/app/settings/persist_settings.h"
#include "gui/shell/fonts/glyph_demand.h"
#include "gui/widgets/hardware_button.h"
#include "gui/widgets/hardware_button_look.h"
#include "gui/widgets/lamp_looks.h"
#include "gui/widgets/lamps.h"
#include "gui/widgets/text_fit.h"
#include "gui/widgets/ui_helpers.h"
#include "gui/windows/main_bar/local_address.h"
#include "gui/windows/main_bar/main_bar_parts.h"
#include "gui/windows/main_bar/main_bar_status.h"
#include "gui/windows/main_bar/port_problem_text.h"
#include "gui/windows/main_bar/proxy_port_notice.h"
#include "platform/app_version.h"

#include <algorithm>
#include <cfloat>
#include <fmt/format.h>

namespace tavirex {
namespace {

using shell::FontRole;

constexpr std::string_view kDesktopTitle = "Tavirex - Bureau Virtuel Flottant";
constexpr float kTooltipMargin = 6;
// Above and below the text: underscores and descenders reach a point below the line's height, and the
// tooltip's border clips a point inside its edge; two lines still fit the 45-point bar.
constexpr float kTooltipMarginY = 3;
constexpr float kTwoLineStatusSize = 11;

void next_in_row(float spacing, float row_top, float row_height, float item_height) {
    ImGui::SameLine(0, spacing);
    centre_in_row(row_top, row_height, item_height);
}

void menu_switch(AppState& state, const shell::FontRegistry& fonts) {
    const std::string_view text = tr(state.language_config, std::string_view("menu_file"));
    if (!hardware_button(text, state.settings.shown[Window::Menu], 130, kBarButtonHeight,
                         fonts.get(FontRole::Proportional, kHardwareButtonLabelSize)))
        return;
    state.settings.shown[Window::Menu] = !state.settings.shown[Window::Menu];
    if (!state.settings.shown[Window::Menu]) {
        // Its next opening starts from the saved geometry; showing it saves nothing.
        state.ui.alive[Window::Menu] = false;
        persist_settings(state);
    }
}

// How often the link tries the port again, in the operator's language.
std::string retry_text(const AppState& state) {
    const std::chrono::milliseconds every = port_retry_interval(state.link.power_on_sent, state.now());
    const LanguageConfig& language = state.language_config;
    if (every.count() % 1000 == 0)
        return tr_fill(language, "msg_retry_seconds", {fmt::format("{}", every.count() / 1000)});
    return tr_fill(language, "msg_retry_milliseconds", {fmt::format("{}", every.count())});
}

// The notice of a key the link released by itself, in the operator's language.
std::string key_released_text(const AppState& state) {
    const std::string& notice = state.link.key_released_notice;
    if (notice == kWindowSilentReleaseText)
        return std::string(tr(state.language_config, std::string_view("msg_ptt_released_window_silent")));
    return notice;
}

// The store's trouble, worst first: unusable at start, a save that failed, a lock that holds a wait now; in
// the operator's language.
std::string store_status(const AppState& state) {
    for (const auto* text : {&state.ui.store_error, &state.ui.settings_save_failure, &state.ui.store_failure})
        if (*text) return notice_text(state.language_config, **text);
    const bool worker_waits = state.store && state.store->waiting_for_lock();
    if (!store_found_locked() && !worker_waits) return {};
    return notice_text(state.language_config, kStoreLockedText);
}

StatusLine status_line(const AppState& state) {
    const LanguageConfig& language = state.language_config;
    const std::string problem = port_problem_text(language, state.link.port_problem);
    const std::string retry = retry_text(state);
    const std::string key_released = key_released_text(state);
    const std::string store = store_status(state);
    const std::string other_address = notice_text(language, state.link.other_address_notice);
    const bool server = state.settings.connection_mode == ConnectionMode::Server;
    const std::string own_address = server ? local_ip_address() : std::string();
    StatusLine line = link_status_line(LinkStatusInput{
        .connected = state.link.connected,
        .synced = state.link.synced,
        .mode = state.settings.connection_mode,
        .selected_radio = static_cast<std::size_t>(state.settings.selected_radio),
        .port_name = state.settings.port_name,
        .baud_rate = state.settings.baud_rate,
        .local_ip = own_address,
        .client_ip = state.settings.network_client_ip,
        .server_port = state.settings.network_server_port,
        .status_connected = tr(state.language_config, std::string_view("status_connected")),
        .status_disconnected = tr(state.language_config, std::string_view("status_disconnected")),
        .store_error = store,
        .other_address = other_address,
        .key_released = key_released,
        .server_lost =
            state.link.server_lost ? tr(language, std::string_view("msg_server_lost")) : std::string_view(),
        .link_waiting = link_in_doubt(state) ? tr(language, std::string_view("msg_link_waiting_refused"))
                                             : std::string_view(),
        .port_state = state.link.port_state,
        .port_problem = problem,
        .port_opening = tr(language, std::string_view("msg_port_opening")),
        .port_unavailable = tr(language, std::string_view("msg_port_unavailable")),
        .retry = retry,
    });
    return with_proxy_port_notice(std::move(line), state);
}

// The whole status while the pointer rests on it. The bar is a native window of its own, 45 points high, and
// a tooltip cannot leave it: this one lies over the bar from its left edge, wrapped to its width in thin
// margins, so two lines fit. A tooltip is measured in the frame it appears and drawn from the next one, which
// the bar asks for: a resting pointer brings no more input.
void bar_tooltip(const shell::FontRegistry& fonts, RepaintHandle& repaint, const std::string& text) {
    if (!ImGui::IsItemHovered(ImGuiHoveredFlags_ForTooltip)) return;
    const ImGuiViewport* bar = ImGui::GetMainViewport();
    const ImVec2 margin(kTooltipMargin, kTooltipMarginY);
    ImGui::SetNextWindowPos(bar->Pos);
    ImGui::SetNextWindowSizeConstraints(ImVec2(0, 0), bar->Size);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, margin);
    // It lies over the bar's own text: the theme's tooltip fill, opaque.
    ImVec4 fill = ImGui::GetStyle().Colors[ImGuiCol_PopupBg];
    fill.w = 1;
    ImGui::PushStyleColor(ImGuiCol_PopupBg, fill);
    if (ImGui::BeginTooltip()) {
        if (ImGui::IsWindowAppearing()) repaint.request_repaint_of(shell::kRootViewportId);
        {
            // The font is the tooltip's own: given back before the tooltip ends.
            const shell::ScopedFont font(fonts, FontRole::Proportional, shell::kDefaultFontSize);
            shell::note_drawn_text(text);
            ImGui::PushTextWrapPos(bar->Size.x - 2 * margin.x);
            ImGui::TextUnformatted(text.data(), text.data() + text.size());
            ImGui::PopTextWrapPos();
        }
        ImGui::EndTooltip();
    }
    ImGui::PopStyleColor();
    ImGui::PopStyleVar();
}

// How the status is drawn in the room left of the buttons: one line in its own type when it fits; else two
// lines in a smaller one, the port's name (a full by-id name) giving way first, then the end.
struct StatusLayout {
    std::string shown;
    TextStyle style;
    float wrap_width = -1; // two lines: the width they wrap at
    float height = 0;
};

StatusLayout status_layout(const shell::FontRegistry& fonts, const TextStyle& style, const StatusLine& line,
                           float width) {
    const ImVec2 whole = text_size(fonts, style, line.text);
    if (whole.x <= width) return {line.text, style, -1, whole.y};
    TextStyle small = style;
    small.size = kTwoLineStatusSize;
    const ImFont* font = fonts.get(small.role, small.size);
    const auto wrapped_height = [&](std::string_view part) {
        return font->CalcTextSizeA(small.size, FLT_MAX, width, part.data(), part.data() + part.size()).y;
    };
    const float two_lines = wrapped_height("A\nA") + 0.5f;
    std::string shown =
        fit_giving_way(line.text, line.elastic.offset, line.elastic.length, two_lines, wrapped_height);
    const float height = wrapped_height(shown);
    return {std::move(shown), small, width, height};
}

void status_text(const shell::FontRegistry& fonts, RepaintHandle& repaint, const StatusLayout& layout,
                 const std::string& whole) {
    if (layout.wrap_width < 0) {
        label(fonts, layout.style, layout.shown);
    } else {
        ImGui::PushTextWrapPos(ImGui::GetCursorScreenPos().x + layout.wrap_width - ImGui::GetWindowPos().x);
        label(fonts, layout.style, layout.shown);
        ImGui::PopTextWrapPos();
    }
    if (layout.shown != whole) bar_tooltip(fonts, repaint, whole);
}

} // namespace

void main_menu_bar(AppState& state, shell::Shell& shell) {
    const shell::FontRegistry& fonts = shell.fonts();
    const ImVec2 start = ImGui::GetCursorScreenPos();
    const float right = start.x + ImGui::GetContentRegionAvail().x;
    const float height = std::max(kBarButtonHeight, ImGui::GetFrameHeight());
    const float spacing = ImGui::GetStyle().ItemSpacing.x;

    centre_in_row(start.y, height, kBarButtonHeight);
    menu_switch(state, fonts);

    next_in_row(spacing, start.y, height, kBarButtonHeight);
    vertical_separator(kBarButtonHeight);

    const TextStyle version_style{FontRole::Proportional, shell::kDefaultFontSize, kVersionLabelColour};
    const std::string version = fmt::format("v{}", version_text());
    next_in_row(spacing, start.y, height, text_size(fonts, version_style, version).y);
    label(fonts, version_style, version);

    next_in_row(spacing, start.y, height, kBarButtonHeight);
    vertical_separator(kBarButtonHeight);

    const LampLook lamp = status_lamp_look(state.link.connected && state.link.synced);
    next_in_row(spacing, start.y, height, lamp.size);
    draw_lamp(lamp);

    const StatusLine line = status_line(state);
    const TextStyle status_style{FontRole::Strong, shell::kDefaultFontSize, line.colour};
    ImGui::SameLine(0, 2);
    const float status_right = right - bar_buttons_width(state) - spacing;
    const StatusLayout layout =
        status_layout(fonts, status_style, line, status_right - ImGui::GetCursorScreenPos().x);
    centre_in_row(start.y, height, layout.height);
    status_text(fonts, shell.repaint(), layout, line.text);

    if (state.link.connected)
        connected_bar_buttons(state, shell, right, start.y, height);
    else
        disconnected_bar_buttons(state, shell, right, start.y, height);
}

void status_lamp(const AppState& state) {
    draw_lamp(compact_lamp_look(state.link.connected, state.link.synced));
}

std::uint64_t main_bar_alert(const AppState& state) {
    // A lost server and a link in doubt are news too: a compact bar comes back to tell them.
    const std::string alert =
        fmt::format("{}\n{}\n{}{}", store_status(state), state.link.key_released_notice,
                    state.link.server_lost ? "lost" : "", link_in_doubt(state) ? "doubt" : "");
    if (alert == "\n\n") return 0;
    return std::max<std::uint64_t>(1, std::hash<std::string>{}(alert));
}

std::uint64_t main_bar_print(const AppState& state) {
    const StatusLine line = status_line(state);
    std::uint64_t print = std::hash<std::string>{}(line.text);
    const auto fold = [&print](std::uint64_t v) { print = (print ^ v) * 0x100000001B3ull; };
    fold((std::uint64_t{line.colour.r} << 24) | (std::uint64_t{line.colour.g} << 16) |
         (std::uint64_t{line.colour.b} << 8) | line.colour.a);
    fold(static_cast<std::uint64_t>(state.settings.connection_mode));
    fold(static_cast<std::uint64_t>(state.link.reconnect_attempts));
    fold((state.link.connected ? 1u : 0u) | (state.link.synced ? 2u : 0u) | (state.radio.ptt ? 4u : 0u) |
         (state.radio.tx_lock ? 8u : 0u));
    for (bool shown : state.settings.shown.values)
        fold(shown ? 1 : 0);
    return print;
}

void title_bar(const shell::FontRegistry& fonts) {
    const TextStyle style{FontRole::Italic, shell::kDefaultFontSize, Rgba8{0x26, 0x26, 0x2b, 255}};
    const float left = ImGui::GetCursorScreenPos().x;
    const float width = ImGui::GetContentRegionAvail().x;
    centre_next_item(left, width, text_size(fonts, style, kDesktopTitle).x);
    label(fonts, style, kDesktopTitle);
}

} // namespace tavirex
