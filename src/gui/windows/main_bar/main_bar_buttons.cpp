// The main bar's right-hand buttons: connect or disconnect, the layout reset and the radio's power.

#include "comm/link_scheduler.h"
#include "comm/radio_command.h"
#include "gui/app/command_send.h"
#include "gui/app/language/language_config.h"
#include "gui/app/link_control.h"
#include "gui/app/settings/window_layout_reset.h"
#include "gui/app/window_commands.h"
#include "gui/widgets/hardware_button.h"
#include "gui/widgets/hardware_button_look.h"
#include "gui/widgets/im_colour.h"
#include "gui/widgets/shell_windows_by_name.h"
#include "gui/widgets/ui_helpers.h"
#include "gui/windows/main_bar/main_bar_parts.h"
#include "gui/windows/main_bar/main_bar_status.h"

#include <cfloat>
#include <cstdio>
#include <fmt/format.h>

namespace tavirex {
namespace {

using shell::FontRole;

constexpr ImVec2 kResetButtonSize{90, kBarButtonHeight};
constexpr float kPowerButtonWidth = 85;
constexpr std::chrono::milliseconds kPowerOffGrace{300};

// A failure is only printed to stderr and not returned, so callers carry on the same way whether
// or not the link started.
void start_link(AppState& state, shell::Shell& shell) {
    if (const Status started = connect(state, shell.repaint_handle()); !started)
        fmt::print(stderr, "🔴 {}\n", started.error());
}

void send_power(AppState& state, shell::Shell& shell, bool on) {
    send_command(state, make_flag_command(RadioCommandKind::SetPower, on));
    if (!on) return;
    // The moment from which port_retry_interval judges how often the port is tried; the status
    // line's retry text uses it too. Powering off leaves it alone.
    state.link.power_on_sent = state.now();
    // The status tells the faster retries of the wake-up until they end.
    shell.repaint().request_repaint_of_after(shell::kRootViewportId, kPowerOnWindow);
}

// A painted red button: darker in the frame of its click, lighter while hovered.
bool reset_button(AppState& state, const shell::FontRegistry& fonts) {
    // The invisible item supplies the click, the hover and the place in the layout; everything
    // seen is painted over its rectangle afterwards.
    const bool clicked = ImGui::InvisibleButton("##layout_reset", kResetButtonSize);
    const bool hovered = ImGui::IsItemHovered();
    if (hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    ImDrawList& draw = *ImGui::GetWindowDrawList();
    draw.AddRectFilled(min, max, im_colour(reset_button_fill(clicked, hovered)), 4);
    draw.AddRect(min, max, im_colour(premultiplied_hex(0x6e6e6e28)), 4, 0, 1.0f);

    const std::string text = fmt::format("! {} !", tr(state.language_config, std::string_view("btn_panic")));
    ImFont* font = fonts.get(FontRole::Proportional, kHardwareButtonLabelSize);
    const ImVec2 size = font->CalcTextSizeA(kHardwareButtonLabelSize, FLT_MAX, 0.0f, text.c_str());
    // Centres the text on both axes: with edges at 100 and 190 and a text 50 wide, it starts at
    // (290 - 50) / 2 = 120, leaving 20 on each side.
    draw.AddText(font, kHardwareButtonLabelSize,
                 ImVec2((min.x + max.x - size.x) / 2, (min.y + max.y - size.y) / 2),
                 im_colour(rgb_hex(0xffffff)), text.c_str());
    return clicked;
}

// The group's items from left to right: power, separator, reset, separator, connect or disconnect.
struct BarGroup {
    std::string link_label;
    float link_width;
    float total_width;
};

// Must add up to exactly what bar_buttons draws, because the row is placed by its total width and
// the status text is given the room that remains. A button or separator added there has to be
// counted here.
BarGroup bar_group(std::string_view link_text) {
    BarGroup group;
    group.link_label = fmt::format(" {} ", link_text);
    // The size ImGui::Button gives itself: the text in the current font plus the frame padding on
    // both sides. It therefore varies with the language.
    group.link_width = ImGui::CalcTextSize(group.link_label.c_str()).x + ImGui::GetStyle().FramePadding.x * 2;
    const float spacing = ImGui::GetStyle().ItemSpacing.x;
    // Two separators of 1 each and the four gaps between five items. With a link button of 80 and
    // a spacing of 8 this is 85 + 90 + 80 + 2 + 32 = 289.
    group.total_width = kPowerButtonWidth + kResetButtonSize.x + group.link_width + 2 * 1.0f + 4 * spacing;
    return group;
}

// SameLine without arguments leaves one ItemSpacing, the gap bar_group counts four times.
void next_in_row(float row_top, float row_height, float item_height) {
    ImGui::SameLine();
    centre_in_row(row_top, row_height, item_height);
}

void power_button_cell(AppState& state, shell::Shell& shell, const PowerButton& power) {
    ImGui::BeginDisabled(!power.enabled);
    const bool clicked = hardware_button(tr(state.language_config, power.label_key), power.lit,
                                         kPowerButtonWidth, kBarButtonHeight,
                                         shell.fonts().get(FontRole::Proportional, kHardwareButtonLabelSize));
    // Closed before the early return below, so the disabled state cannot leak into the buttons
    // that follow.
    ImGui::EndDisabled();
    if (!clicked) return;
    switch (power.action) {
    case PowerAction::ConnectAndPowerOn:
        state.link.reconnect_attempts = 2;
        // The link is started before the command is sent, as the radio is reached through it.
        start_link(state, shell);
        send_power(state, shell, true);
        break;
    case PowerAction::PowerOn:
        state.link.reconnect_attempts = 2;
        send_power(state, shell, true);
        break;
    case PowerAction::PowerOff:
        send_power(state, shell, false);
        // In modes where this is false the link stays open after the power-off. Otherwise the
        // disconnect follows after a pause of 300 ms, or at once when no sleep service is set.
        if (power_off_disconnects(state.settings.connection_mode)) {
            // The radio needs the command before the link closes.
            if (state.services.sleep) state.services.sleep(kPowerOffGrace);
            disconnect(state);
        }
        break;
    }
}

// Lays the group out against `right`; `on_link` runs when connect or disconnect is clicked.
template <class OnLink>
void bar_buttons(AppState& state, shell::Shell& shell, float right, float row_top, float row_height,
                 std::string_view link_key, OnLink on_link) {
    const BarGroup group = bar_group(tr(state.language_config, link_key));
    // Worked out before any button is handled, so a click acts on the same label, state and action
    // that were drawn.
    const PowerButton power =
        power_button(state.link.connected, state.link.synced, state.settings.connection_mode);
    ImGui::SameLine();
    // Placed from the right edge backwards: with right at 1000 and a total of 289 the power button
    // starts at 711. The height is centred by hand because the cursor is set outright.
    ImGui::SetCursorScreenPos(
        ImVec2(right - group.total_width, row_top + (row_height - kBarButtonHeight) / 2));
    power_button_cell(state, shell, power);

    next_in_row(row_top, row_height, kBarButtonHeight);
    vertical_separator(kBarButtonHeight);
    next_in_row(row_top, row_height, kBarButtonHeight);
    if (reset_button(state, shell.fonts())) {
        ShellWindowsByName windows(shell);
        reset_window_layout(state, windows);
    }
    next_in_row(row_top, row_height, kBarButtonHeight);
    vertical_separator(kBarButtonHeight);
    next_in_row(row_top, row_height, ImGui::GetFrameHeight());
    // Handled last, when the whole row is drawn; a changed link shows in the caption on the next
    // frame.
    if (ImGui::Button(group.link_label.c_str())) on_link();
}

std::string_view link_key(const AppState& state) {
    return state.link.connected ? "btn_disconnect" : "btn_connect";
}

} // namespace

// Picks the caption by the same connected flag that main_menu_bar uses to choose between the two
// functions below, so the width reserved is that of the row drawn. The font must be the same at
// both calls.
float bar_buttons_width(const AppState& state) {
    return bar_group(tr(state.language_config, link_key(state))).total_width;
}

void disconnected_bar_buttons(AppState& state, shell::Shell& shell, float right, float row_top,
                              float row_height) {
    // The lambda captures by reference, which holds because bar_buttons calls it before returning
    // and does not keep it.
    bar_buttons(state, shell, right, row_top, row_height, "btn_connect", [&] { start_link(state, shell); });
}

void connected_bar_buttons(AppState& state, shell::Shell& shell, float right, float row_top,
                           float row_height) {
    bar_buttons(state, shell, right, row_top, row_height, "btn_disconnect", [&] { disconnect(state); });
}

} // namespace tavirex
