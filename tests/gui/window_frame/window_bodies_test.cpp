// Every window's body as the operator first sees it, in the five languages and the four themes, at the size
// the window opens with: every label whole (nothing runs past the window or its box or under the item beside
// it, nothing needs scrolling), and every text legible on what lies behind it.
#include "gui/app/language/language_config.h"
#include "gui/app/language/language_file.h"
#include "gui/theme/text_contrast.h"
#include "gui/theme/theme_visuals.h"
#include "gui/widgets/fill_panel.h"
#include "gui/window_frame/window_bodies.h"
#include "support/drawn_text.h"
#include "support/french_marks.h"
#include "support/ui_fixture.h"

#include <cmath>
#include <fmt/format.h>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace tavirex {
namespace {

using test_support::DrawnGlyph;

constexpr const char* kLanguages[] = {"fr", "en", "de", "it", "ru"};
constexpr std::size_t kThemes[] = {kThemeDark, kThemeMediumDark, kThemeColorful, kThemeLight};
constexpr const char* kThemeNames[] = {"Dark", "MediumDark", "Colorful", "Light"};

// The inner size a window opens with on a first start: its saved default raised to the stored minimum, and
// to the minimum the window system keeps it at.
ImVec2 opening_size(const WindowRow& row) {
    if (row.fixed_inner_size) return ImVec2(row.fixed_inner_size->width, row.fixed_inner_size->height);
    float w = row.geometry->initial.width, h = row.geometry->initial.height;
    if (w < row.geometry->stored_minimum.width || h < row.geometry->stored_minimum.height) {
        w = row.geometry->stored_minimum.width;
        h = row.geometry->stored_minimum.height;
    }
    if (row.minimum) {
        w = std::max(w, row.minimum->width);
        h = std::max(h, row.minimum->height);
    }
    return ImVec2(w, h);
}

Rgba8 rgba_of(ImU32 c) {
    return Rgba8{
        static_cast<std::uint8_t>(c >> IM_COL32_R_SHIFT), static_cast<std::uint8_t>(c >> IM_COL32_G_SHIFT),
        static_cast<std::uint8_t>(c >> IM_COL32_B_SHIFT), static_cast<std::uint8_t>(c >> IM_COL32_A_SHIFT)};
}

// A glyph's colour as seen: straight alpha over its backdrop.
Rgba8 seen(Rgba8 glyph, Rgba8 backdrop) {
    const float a = glyph.a / 255.0f;
    const auto mix = [a](std::uint8_t f, std::uint8_t b) {
        return static_cast<std::uint8_t>(std::lround(f * a + b * (1 - a)));
    };
    return Rgba8{mix(glyph.r, backdrop.r), mix(glyph.g, backdrop.g), mix(glyph.b, backdrop.b), 255};
}

// The text around glyph `i` on its line, for the failure messages.
std::string line_of(const std::vector<DrawnGlyph>& glyphs, std::size_t i) {
    std::size_t from = i, to = i + 1;
    const auto same_line = [&](std::size_t a, std::size_t b) {
        return std::fabs(glyphs[a].min.y - glyphs[b].min.y) < 4 &&
               std::fabs(glyphs[a].min.x - glyphs[b].max.x) < 12;
    };
    while (from > 0 && same_line(from - 1, from))
        --from;
    while (to < glyphs.size() && same_line(to, to - 1))
        ++to;
    return test_support::glyph_text({glyphs.begin() + static_cast<std::ptrdiff_t>(from),
                                     glyphs.begin() + static_cast<std::ptrdiff_t>(to)});
}

class WindowBodiesTest : public testing::UiFixture {
  protected:
    void SetUp() override {
        UiFixture::SetUp();
        if (IsSkipped()) return;
        // As every native window of the program draws: in the default size.
        ImGui::GetIO().FontDefault = testing::SharedFonts::get().registry->default_font();
        state.language_config = default_language_config();
        const Status loaded = load_language_file(state.language_config, std::string(TAVIREX_SOURCE_DIR) +
                                                                            "/resources/languages.json");
        ASSERT_TRUE(loaded) << loaded.error();
        // What a first start finds on a PC with the radio plugged in.
        state.services.list_serial_ports = [] { return std::vector<std::string>{"/dev/ttyUSB0"}; };
        state.audio.input_device_list = {"USB Audio CODEC Analog Stereo", "Built-in Audio Analog Stereo"};
        state.audio.output_device_list = {"USB Audio CODEC Analog Stereo", "Built-in Audio Analog Stereo"};
        state.settings.port_name = "/dev/ttyUSB0";
    }

    // Draws `row`'s body as the floating-window frame does, three frames so that measured layouts settle.
    void draw(const WindowRow& row) {
        for (int i = 0; i < 3; ++i)
            frame(ImVec2(-100, -100), false, [&](shell::ViewportContext& ctx) {
                FillPanel panel(row.name.data(), ImGui::GetStyle().WindowPadding, 0, PanelScroll::Vertical);
                draw_window_content(row.window, state, ctx);
            });
    }

    // The panel and the windows inside it (scroll areas, child frames).
    std::vector<ImGuiWindow*> body_windows(const WindowRow& row) {
        std::vector<ImGuiWindow*> out;
        const std::string name(row.name);
        for (ImGuiWindow* w : GImGui->Windows)
            if (w->Active && (w->Name == name || std::string_view(w->Name).starts_with(name + "/")))
                out.push_back(w);
        return out;
    }

    // What does not fit, one line each.
    std::vector<std::string> clipping(const WindowRow& row) {
        std::vector<std::string> faults;
        for (ImGuiWindow* w : body_windows(row)) {
            const bool panel = w->ParentWindow == nullptr || !(w->Flags & ImGuiWindowFlags_ChildWindow);
            const ImVec2 inner(w->InnerRect.GetWidth(), w->InnerRect.GetHeight());
            if (w->ContentSize.x > inner.x + 0.5f || w->ScrollMax.x > 0.5f)
                faults.push_back(
                    fmt::format("{} is {:.0f} wide in {:.0f}", w->Name, w->ContentSize.x, inner.x));
            if (panel && (w->ContentSize.y > inner.y + 0.5f || w->ScrollMax.y > 0.5f))
                faults.push_back(
                    fmt::format("{} is {:.0f} tall in {:.0f}", w->Name, w->ContentSize.y, inner.y));
            // A scroll area as tall as its window is the window's body: it must not need scrolling either.
            if (!panel && w->ParentWindow != nullptr &&
                w->Size.y >= w->ParentWindow->ContentRegionRect.GetHeight() - 1 && w->ScrollMax.y > 0.5f)
                faults.push_back(
                    fmt::format("{} is {:.0f} tall in {:.0f}", w->Name, w->ContentSize.y, inner.y));
            const auto glyphs = test_support::drawn_glyphs(*w->DrawList, *ImGui::GetIO().Fonts);
            std::set<std::string> reported;
            for (std::size_t i = 0; i < glyphs.size(); ++i) {
                const DrawnGlyph& g = glyphs[i];
                // A glyph's quad holds its faint antialiased edge: a point past the clip is not a cut. Rows
                // half out of view in a list that scrolls are not cut either.
                constexpr float kEdge = 1.0f;
                const bool cut_x = g.min.x < g.clip.x - kEdge || g.max.x > g.clip.z + kEdge;
                const bool cut_y = g.min.y < g.clip.y - kEdge || g.max.y > g.clip.w + kEdge;
                const bool cut = (cut_x && w->ScrollMax.x <= 0) || (cut_y && w->ScrollMax.y <= 0);
                const std::string line = line_of(glyphs, i);
                if (cut && reported.insert(line).second) faults.push_back(fmt::format("« {} » is cut", line));
                // Inside the window but under the next item (a row label wider than its box runs under the
                // button beside it): as cut for the reader.
                if (g.covered && reported.insert(line).second)
                    faults.push_back(fmt::format("« {} » runs under what is drawn after it", line));
            }
        }
        return faults;
    }

    // Texts too faint on their backdrop, one line each.
    std::vector<std::string> faint(const WindowRow& row) {
        std::vector<std::string> faults;
        for (ImGuiWindow* w : body_windows(row)) {
            const auto glyphs = test_support::drawn_glyphs(*w->DrawList, *ImGui::GetIO().Fonts);
            std::set<std::string> reported;
            for (std::size_t i = 0; i < glyphs.size(); ++i) {
                const DrawnGlyph& g = glyphs[i];
                ImU32 behind = g.backdrop;
                for (ImGuiWindow* outer = w->ParentWindow; behind == 0 && outer != nullptr;
                     outer = outer->ParentWindow)
                    behind =
                        test_support::backdrop_at(*outer->DrawList, *ImGui::GetIO().Fonts,
                                                  ImVec2((g.min.x + g.max.x) / 2, (g.min.y + g.max.y) / 2));
                if (behind == 0) behind = ImGui::GetColorU32(ImGuiCol_WindowBg);
                for (ImU32 tint : g.tints)
                    behind = test_support::detail::over(tint, behind);
                const Rgba8 backdrop = g.backdrop != 0 ? rgba_of(g.backdrop) : rgba_of(behind);
                const double ratio = contrast_ratio(seen(rgba_of(g.colour), backdrop), backdrop);
                // The labels of fixed colour: the toolkit's own texts are in the theme's colours, and greyed
                // controls (a disabled button) are drawn faded on purpose.
                if ((g.colour >> IM_COL32_A_SHIFT) != 0xFF || g.colour == ImGui::GetColorU32(ImGuiCol_Text) ||
                    g.colour == ImGui::GetColorU32(ImGuiCol_TextDisabled))
                    continue;
                const std::string line = line_of(glyphs, i);
                if (ratio < kMinimumTextContrast && reported.insert(line).second)
                    faults.push_back(fmt::format("« {} » {:02X}{:02X}{:02X} on {:02X}{:02X}{:02X}: {:.2f}:1",
                                                 line, rgba_of(g.colour).r, rgba_of(g.colour).g,
                                                 rgba_of(g.colour).b, backdrop.r, backdrop.g, backdrop.b,
                                                 ratio));
            }
        }
        return faults;
    }

    void for_each_case(const std::function<void(const WindowRow&, const char*, std::size_t)>& check) {
        for (const WindowRow& row : kWindowRegistry)
            for (const char* language : kLanguages)
                for (std::size_t theme : kThemes) {
                    SCOPED_TRACE(fmt::format("{} in {}, {} theme", row.name, language, kThemeNames[theme]));
                    size = opening_size(row);
                    ImGui::GetIO().DisplaySize = size;
                    state.language_config.active_language = language;
                    state.settings.selected_theme = static_cast<Theme>(theme);
                    apply_theme(ImGui::GetStyle(), theme);
                    check(row, language, theme);
                }
    }
};

TEST_F(WindowBodiesTest, EveryLabelIsWholeInEveryLanguage) {
    for_each_case([&](const WindowRow& row, const char*, std::size_t) {
        draw(row);
        for (const std::string& fault : clipping(row))
            ADD_FAILURE() << fault;
    });
}

// Every fixed-colour label reads at 4.5:1 at least in each of the four themes, in every window: a table of
// themes by windows, the count of faint labels in each cell, all zero.
TEST_F(WindowBodiesTest, EveryFixedColourLabelIsLegibleInEveryTheme) {
    std::map<std::pair<std::size_t, std::string_view>, std::size_t> faint_labels;
    for_each_case([&](const WindowRow& row, const char*, std::size_t theme) {
        draw(row);
        const std::vector<std::string> faults = faint(row);
        faint_labels[{theme, row.name}] += faults.size();
        for (const std::string& fault : faults)
            ADD_FAILURE() << fault;
    });
    std::string table = fmt::format("{:<20}", "");
    for (std::size_t theme : kThemes)
        table += fmt::format("{:>12}", kThemeNames[theme]);
    for (const WindowRow& row : kWindowRegistry) {
        table += fmt::format("\n{:<20}", row.name);
        for (std::size_t theme : kThemes)
            table += fmt::format("{:>12}", faint_labels[{theme, row.name}]);
    }
    std::cout << "Labels under 4.5:1 by theme and window:\n" << table << "\n";
}

// Texts the windows show in French whatever the language: labels the system gives as they stand (not through a
// translation key), the guides' file names, a keyer slot's default name and the keyer's automatic device (values it stores, found
// alike in every language), and the routing line's lack of any sound card.
const std::vector<std::string_view> kFrenchInEveryLanguage = {
    "Mode Connexion :", "Local (USB COM)", "Serveur Réseau (Hôte)", "Client Réseau (Distant)",
    "Paramètres Réseau Remote :", "Adresse IP Serveur :", "Port TCP :", "En attente...", "Date Locale :",
    "Slot Mémoire #", "Sélection automatique", "Aucune carte son détectée !", "Tutoriel géneral.html",
};

// In English, German, Italian and Russian every window shows its own language's texts, notices included:
// nothing French is left but the texts above.
TEST_F(WindowBodiesTest, NoFrenchIsLeftInTheOtherLanguages) {
    // Notices the windows show besides what a first start has; the network part of the configuration.
    state.ui.memory_form.notice = "Erreur de la base : base verrouillée par un autre programme (code 5)";
    state.ui.guide_notice = GuideNotice{"Tutoriel géneral.html", "/home/op/Tutoriel géneral.html introuvable"};
    state.settings.connection_mode = ConnectionMode::Client;
    for (const WindowRow& row : kWindowRegistry)
        for (const char* language : {"en", "de", "it", "ru"}) {
            SCOPED_TRACE(fmt::format("{} in {}", row.name, language));
            size = opening_size(row);
            ImGui::GetIO().DisplaySize = size;
            state.language_config.active_language = language;
            draw(row);
            std::string shown;
            for (ImGuiWindow* w : body_windows(row))
                shown +=
                    test_support::glyph_text(test_support::drawn_glyphs(*w->DrawList, *ImGui::GetIO().Fonts));
            for (const std::string& mark :
                 test_support::french_marks(shown, language, kFrenchInEveryLanguage))
                ADD_FAILURE() << mark;
        }
}

} // namespace
} // namespace tavirex
