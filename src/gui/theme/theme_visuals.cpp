/*
 * Expands a compact table of per-theme colours into full ThemeVisuals records and hands them out
 * by index. The records are built once, on first use, and then only read. The current theme is
 * kept as a bare index, and its visuals are looked up through the same bounds check as any other
 * request.
 */
#include "gui/theme/theme_visuals.h"

#include <array>
#include <atomic>

namespace tavirex {
namespace {

// What differs between the themes; everything else is common.
struct ThemeColumn {
    // The rows of kColumns fill these fields by position. Neighbouring colours have the same type,
    // so a changed field order must be repeated in every row; a mismatch still compiles.
    std::uint32_t noninteractive_bg, noninteractive_weak, noninteractive_border, noninteractive_text;
    std::uint32_t inactive_bg, inactive_weak, inactive_text;
    std::uint32_t hovered_bg, hovered_weak, hovered_border, hovered_text;
    std::uint32_t active_bg, active_weak, active_border, active_text;
    std::uint32_t selection_bg;
    std::uint32_t hyperlink, extreme_bg;
    std::uint32_t window_fill, window_stroke, panel_fill;
    std::uint8_t shadow_alpha;
    bool dark_mode;
};

// Row order must follow the kTheme constants, which index this table directly. A missing last row
// would not fail to compile: it would be filled with zeros.
constexpr std::array<ThemeColumn, kThemeCount> kColumns{{
    // Dark
    {0x19191e, 0x1b1b1b, 0x2d2d32, 0x8c8c8c, 0x2d2d32, 0x3c3c3c, 0xdcdcdc, 0x37373c,
     0x464646, 0x969696, 0xffffff, 0x00e676, 0x373737, 0xffffff, 0x000000, 0x00e676,
     0x5aaaff, 0x0a0a0a, 0x121216, 0x3c3c3c, 0x0c0c0e, 96,       true},
    // MediumDark
    {0x30343a, 0x1b1b1b, 0x444a52, 0x8c8c8c, 0x3a4048, 0x3c3c3c, 0xe6e6e6, 0x464e58,
     0x464646, 0x969696, 0xffffff, 0xc89614, 0x373737, 0xffffff, 0x000000, 0x967814,
     0x5aaaff, 0x0a0a0a, 0x262a2f, 0x3c3c3c, 0x1e2226, 96,       true},
    // Colorful
    {0x14202c, 0x1b1b1b, 0x203040, 0x8c8c8c, 0x203040, 0x3c3c3c, 0xf0f0f0, 0x2c4458,
     0x464646, 0x969696, 0xffffff, 0xffd700, 0x373737, 0xffffff, 0x000000, 0xffd700,
     0x5aaaff, 0x0a0a0a, 0x0f1721, 0x3c3c3c, 0x0a1018, 96,       true},
    // Light
    {0xe9ebee, 0xf8f8f8, 0xc8cbd0, 0x1e1e23, 0xdcdfe4, 0xe6e6e6, 0x1e1e23, 0xcdd0d7,
     0xdcdcdc, 0x696969, 0x000000, 0x0d47a1, 0xa5a5a5, 0x000000, 0xffffff, 0x0d47a1,
     0x009bff, 0xffffff, 0xf4f5f7, 0xbebebe, 0xffffff, 25,       false},
}};

constexpr Rgba8 kTransparent{0, 0, 0, 0};

ThemeVisuals build(const ThemeColumn& c) {
    // Members not assigned below keep their defaults; handle_shape_circle therefore stays true in
    // every theme.
    ThemeVisuals v;
    v.noninteractive = {rgb_hex(c.noninteractive_bg),
                        rgb_hex(c.noninteractive_weak),
                        {1.5f, rgb_hex(c.noninteractive_border)},
                        2,
                        {1, rgb_hex(c.noninteractive_text)},
                        0};
    // The zero stroke width is what leaves resting frames without a border: style_metrics() passes
    // it on as the frame border size.
    v.inactive = {rgb_hex(c.inactive_bg),
                  rgb_hex(c.inactive_weak),
                  {0, kTransparent},
                  2,
                  {1, rgb_hex(c.inactive_text)},
                  0};
    // The larger rounding and the expansion reach painted widgets only, since style_metrics()
    // reads its frame rounding from the resting look.
    v.hovered = {rgb_hex(c.hovered_bg),          rgb_hex(c.hovered_weak),
                 {1, rgb_hex(c.hovered_border)}, 3,
                 {1, rgb_hex(c.hovered_text)},   1};
    v.active = {rgb_hex(c.active_bg),          rgb_hex(c.active_weak),
                {1, rgb_hex(c.active_border)}, 2,
                {1, rgb_hex(c.active_text)},   1};
    v.selection_bg = rgb_hex(c.selection_bg);
    v.hyperlink = rgb_hex(c.hyperlink);
    v.faint_bg = premultiplied_hex(0x05050500);
    v.extreme_bg = rgb_hex(c.extreme_bg);
    v.window_rounding = 8;
    // Only the shadow's strength varies by theme: alpha 96 is about 38% black in the dark ones, 25
    // about 10% in Light.
    v.window_shadow = {10, 20, 15, 0, Rgba8{0, 0, 0, c.shadow_alpha}};
    v.window_fill = rgb_hex(c.window_fill);
    v.window_stroke = {1, rgb_hex(c.window_stroke)};
    v.menu_rounding = 6;
    v.panel_fill = rgb_hex(c.panel_fill);
    v.dark_mode = c.dark_mode;
    return v;
}

// A function-local static is initialised once even if threads race to the first call, and
// references into it stay valid until program exit. A new theme needs its own build() call here.
const std::array<ThemeVisuals, kThemeCount>& all_visuals() {
    static const std::array<ThemeVisuals, kThemeCount> visuals{build(kColumns[0]), build(kColumns[1]),
                                                               build(kColumns[2]), build(kColumns[3])};
    return visuals;
}

// Atomic, so one thread may switch themes while another looks up its colours.
std::atomic<std::size_t> current_theme{kThemeDark};

} // namespace

void set_current_theme(std::size_t theme_index) {
    // Stored unchecked; an index out of range is turned into Dark on lookup.
    current_theme.store(theme_index);
}

const ThemeVisuals& current_theme_visuals() {
    return theme_visuals(current_theme.load());
}

const ThemeVisuals& theme_visuals(std::size_t theme_index) {
    return all_visuals()[theme_index < kThemeCount ? theme_index : kThemeDark];
}

} // namespace tavirex
