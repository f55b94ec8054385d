// The VFO window's large frequency display with its step digit, and the on-screen tuning knob.
#include "gui/app/frequency_format.h"
#include "gui/app/language/language_config.h"
#include "gui/app/tuning_steps.h"
#include "gui/app/vfo_actions.h"
#include "gui/widgets/card_frame.h"
#include "gui/widgets/im_colour.h"
#include "gui/windows/vfo/vfo_parts.h"

#include <cmath>
#include <fmt/format.h>

namespace tavirex {

namespace {

using shell::FontRole;

// digits_row_size and frequency_digits both use this gap; if they differed, the row would no
// longer be centred.
constexpr float kDigitSpacing = 1;
constexpr Rgba8 kDigit{120, 255, 180, 255};
// The step digit takes one of these two colours, as step_digit_bright decides from the hovering
// and the time. The dimmed one is close to the display's dark fill.
constexpr Rgba8 kStepBright{255, 235, 59, 255};
constexpr Rgba8 kStepDimmed{30, 45, 35, 255};
constexpr Rgba8 kUnit{80, 180, 120, 255};
constexpr std::string_view kUnitText = " MHz";

constexpr CardLook kDisplayLook{14, 14, 18, 18, 6, 3, Rgba8{40, 40, 45, 255}, Rgba8{5, 12, 8, 255}};

TextStyle digit_style(Rgba8 colour) {
    return TextStyle{FontRole::Strong, 36, colour};
}
TextStyle dot_style() {
    return TextStyle{FontRole::Proportional, 36, kDigit};
}
TextStyle unit_style() {
    return TextStyle{FontRole::Proportional, 22, kUnit};
}

// Width and height of the whole row of digits, dots and unit.
ImVec2 digits_row_size(const shell::FontRegistry& fonts, const FrequencyDigits& layout) {
    const ImVec2 digit = text_size(fonts, digit_style(kDigit), "0");
    const ImVec2 dot = text_size(fonts, dot_style(), ".");
    const ImVec2 unit = text_size(fonts, unit_style(), kUnitText);
    // Digits, dots and the unit each count as an item, with one gap fewer than items: 8 digits and
    // 2 dots make 11 items and 10 gaps.
    const float items = static_cast<float>(layout.digits.size() + layout.dot_count + 1);
    float width = unit.x + kDigitSpacing * (items - 1);
    // Digits are measured one by one, since the font need not give them equal widths; the "0"
    // above serves for the height only.
    for (char c : layout.digits)
        width += text_size(fonts, digit_style(kDigit), std::string_view(&c, 1)).x;
    width += dot.x * static_cast<float>(layout.dot_count);
    return ImVec2(width, std::max({digit.y, dot.y, unit.y}));
}

void frequency_digits(VfoUi& ui, const FrequencyDigits& layout, float row_top, float row_height) {
    const std::size_t count = layout.digits.size();
    // Empty when no digit stands for the current step; every digit then keeps the normal colour.
    const auto step_index = step_digit_index(count, ui.state.radio.vfo_step);
    const bool bright = step_digit_bright(ui.state.ui.vfo_area_hovered, ImGui::GetTime());
    bool first = true;
    // Each piece is an ImGui item of its own, which is what lets a single digit be hovered and
    // clicked. The first must skip SameLine, or it would join the item before the row and lose its
    // centred start.
    auto place = [&](const TextStyle& style, std::string_view text) {
        if (!first) ImGui::SameLine(0, kDigitSpacing);
        first = false;
        centre_in_row(row_top, row_height, text_size(ui.fonts, style, text).y);
        label(ui.fonts, style, text);
    };
    for (std::size_t i = 0; i < count; ++i) {
        // The dot goes in ahead of its digit, so the hover and click tests below refer to the
        // digit, the last item placed.
        if (layout.dot_before(i)) place(dot_style(), ".");
        const bool is_step = step_index && *step_index == i;
        place(digit_style(is_step ? (bright ? kStepBright : kStepDimmed) : kDigit),
              std::string_view(&layout.digits[i], 1));
        if (ImGui::IsItemHovered()) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
        // step_index was taken before the loop, so a new step shows its highlight in the next
        // frame.
        if (ImGui::IsItemClicked(ImGuiMouseButton_Left)) click_step_digit(ui.state.radio, count, i);
    }
    place(unit_style(), kUnitText);
}

} // namespace

void frequency_display(VfoUi& ui, float left, float width) {
    ImGui::SetCursorScreenPos(ImVec2(left, ImGui::GetCursorScreenPos().y));
    CardFrame frame(kDisplayLook, width);
    // One layout serves both the measuring and the drawing, so the width used for centring belongs
    // to the very digits that are drawn.
    const FrequencyDigits layout = frequency_digits(ui.state.radio.active().hz);
    const ImVec2 row = digits_row_size(ui.fonts, layout);
    centre_next_item(frame.content_left(), frame.content_width(), row.x);
    frequency_digits(ui, layout, ImGui::GetCursorScreenPos().y, row.y);

    add_space(4);
    const std::string step =
        fmt::format("{}: {}", tr(ui.state.language_config, std::string_view("lbl_tuning_step")),
                    step_name(ui.state.radio.vfo_step));
    centred_label(ui.fonts, TextStyle{FontRole::Italic, 11, kUnit}, step, frame.content_left(),
                  frame.content_width());
    frame.end();
}

namespace {

constexpr ImVec2 kKnobArea{120, 100};
// The indicator's disc has a radius of 7, so it covers distances 26 to 40 from the centre and
// stays on the knob's face.
constexpr float kIndicatorDistance = 33;

void disc(ImDrawList& draw, ImVec2 c, float radius, Rgba8 fill) {
    draw.AddCircleFilled(c, radius, im_colour(fill));
}

void ring(ImDrawList& draw, ImVec2 c, float radius, float width, Rgba8 colour) {
    // The 0 lets ImGui choose the number of segments from the radius.
    draw.AddCircle(c, radius, im_colour(colour), 0, width);
}

// Painted from back to front, the larger discs first, since later shapes cover earlier ones. An
// angle of a quarter turn puts the indicator 33 straight below the centre.
void draw_knob(ImVec2 c, float angle) {
    ImDrawList& draw = *ImGui::GetWindowDrawList();
    disc(draw, c, 50, {15, 15, 18, 255});
    disc(draw, c, 48, {45, 45, 48, 255});
    ring(draw, c, 44, 1.5f, {30, 30, 35, 255});
    ring(draw, c, 40, 1.0f, {55, 55, 58, 255});
    disc(draw, c, 38, {25, 25, 28, 255});
    // Screen y grows downwards: angle 0 is at the right and a growing angle turns clockwise.
    const ImVec2 dot(c.x + kIndicatorDistance * std::cos(angle), c.y + kIndicatorDistance * std::sin(angle));
    disc(draw, dot, 7, {10, 10, 12, 255});
    ring(draw, dot, 7, 1.5f, {85, 85, 90, 255});
}

} // namespace

void tuning_knob(VfoUi& ui, float left, float width) {
    centre_next_item(left, width, kKnobArea.x);
    ImGui::InvisibleButton("##tuning_knob", kKnobArea);
    // The item stays active while the button is held, even outside the area, so a drag can run
    // past the knob. MouseDelta is the movement since the previous frame, so each frame passes on
    // just its own share.
    if (ImGui::IsItemActive()) {
        const ImVec2 delta = ImGui::GetIO().MouseDelta;
        apply_knob_drag(ui.state, delta.x, delta.y);
    }
    // The toolkit has no grab hand; the move shape says "drag me" the same way.
    if (ImGui::IsItemHovered() || ImGui::IsItemActive()) ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeAll);
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    // The angle is read after the drag has been applied, so a change made there is drawn in the
    // same frame.
    draw_knob(ImVec2((min.x + max.x) / 2, (min.y + max.y) / 2), ui.state.ui.knob_angle);
}

} // namespace tavirex
