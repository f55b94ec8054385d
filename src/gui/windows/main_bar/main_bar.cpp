#include "gui/windows/main_bar/main_bar.h"

#include "database/store_wait.h"
#include "gui/app/language/language_config.h"
#include "gui/app/settings/persist_settings.h"
#include "gui/widgets/hardware_button.h"
#include "gui/widgets/hardware_button_look.h"
#include "gui/widgets/lamp_looks.h"
#include "gui/widgets/lamps.h"
#include "gui/widgets/text_fit.h"
#include "gui/widgets/ui_helpers.h"
#include "gui/windows/main_bar/local_address.h"
#include "gui/windows/main_bar/main_bar_parts.h"
#include "gui/windows/main_bar/main_bar_status.h"
#include "platform/app_version.h"

#include <algorithm>
#include <fmt/format.h>

namespace tavirex {
namespace {

using shell::FontRole;

constexpr std::string_view kDesktopTitle = "Tavirex - Bureau Virtuel Flottant";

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

StatusLine status_line(const AppState& state) {
    const bool server = state.settings.connection_mode == ConnectionMode::Server;
    const std::string own_address = server ? local_ip_address() : std::string();
    return link_status_line(LinkStatusInput{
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
        .store_error = state.ui.store_error   ? std::string_view(*state.ui.store_error)
                       : store_found_locked() ? kStoreLockedText
                                              : std::string_view(),
        .other_address = state.link.other_address_notice,
        .key_released = state.link.key_released_notice,
    });
}

// The status up to `right`: a long one (a port's full by-id name) ends in an ellipsis before the buttons,
// and the whole text shows when the pointer rests on it.
void status_text(const shell::FontRegistry& fonts, const TextStyle& style, const std::string& text,
                 float right) {
    const float width = right - ImGui::GetCursorScreenPos().x;
    const std::string shown = fit_with_ellipsis(
        text, width, [&](std::string_view part) { return text_size(fonts, style, part).x; });
    label(fonts, style, shown);
    if (shown != text) ImGui::SetItemTooltip("%s", text.c_str());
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

    const TextStyle version_style{FontRole::Proportional, shell::kDefaultFontSize,
                                  Rgba8{0x60, 0x60, 0x60, 255}};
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
    next_in_row(2, start.y, height, text_size(fonts, status_style, line.text).y);
    status_text(fonts, status_style, line.text, right - bar_buttons_width(state) - spacing);

    if (state.link.connected)
        connected_bar_buttons(state, shell, right, start.y, height);
    else
        disconnected_bar_buttons(state, shell, right, start.y, height);
}

void status_lamp(const AppState& state) {
    draw_lamp(compact_lamp_look(state.link.connected, state.link.synced));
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
