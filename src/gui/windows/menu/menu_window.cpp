#include "gui/windows/menu/menu_window.h"

#include "gui/app/language/language_config.h"
#include "gui/app/notice_text.h"
#include "gui/app/settings/persist_settings.h"
#include "gui/shell/fonts/glyph_demand.h"
#include "gui/widgets/ui_helpers.h"
#include "gui/windows/menu/local_page.h"

#include <array>
#include <fmt/format.h>
#include <string>

namespace tavirex {
namespace {

constexpr Rgba8 kHeadingColour{100, 200, 255, 255};
// Between rows and inside a check box or button, vertically (the toolkit's are 4 and 3).
constexpr float kMenuRowSpacing = 3;
constexpr float kMenuFramePadding = 2;

std::string emoji_label(std::string_view emoji, const LanguageConfig& language, std::string_view key) {
    std::string text(emoji);
    text += tr(language, key);
    return text;
}

void heading(const shell::FontRegistry& fonts, const LanguageConfig& language, std::string_view emoji,
             std::string_view key) {
    label(fonts, TextStyle{shell::FontRole::Strong, shell::kDefaultFontSize, kHeadingColour},
          emoji_label(emoji, language, key));
    add_space(4);
}

// Closes the first three groups: space, a separator, space.
void group_end() {
    add_space(8);
    horizontal_separator(ImGui::GetContentRegionAvail().x, 6);
    add_space(6);
}

void switch_rows(AppState& state, std::size_t from, std::size_t to, const MenuActions& actions) {
    for (std::size_t i = from; i < to; ++i) {
        const MenuSwitchRow& row = kMenuSwitches[i];
        const std::string text = emoji_label(row.emoji, state.language_config, row.label_key);
        if (ImGui::Checkbox(text.c_str(), &menu_switch_flag(state, row.id)))
            apply_menu_switch(state, row.id, actions.save);
    }
}

void theme_rows(AppState& state) {
    for (const ThemeInfo& theme : kThemes) {
        const std::string text(tr(state.language_config, theme.label_key));
        // Two themes whose names translate alike stay apart.
        ImGui::PushID(static_cast<int>(theme.theme));
        if (ImGui::Selectable(text.c_str(), state.settings.selected_theme == theme.theme))
            choose_menu_theme(state, theme.theme);
        ImGui::PopID();
    }
}

constexpr std::array<KnownNotice, 2> kGuideNotices{{
    {kGuideMissingFormat, "msg_guide_missing"},
    {kWorkingFolderUnreadableFormat, "msg_working_folder_unreadable"},
}};

// Why a guide did not open, in the operator's language.
std::string guide_notice_text(const LanguageConfig& language, std::string_view french) {
    return notice_text(language, french, kGuideNotices);
}

// A guide that did not open says why under its own button, until it opens.
void guide_rows(AppState& state, const shell::FontRegistry& fonts, const MenuActions& actions) {
    std::optional<GuideNotice>& notice = state.ui.guide_notice;
    for (const MenuGuide& guide : kMenuGuides) {
        const std::string text = emoji_label(guide.emoji, state.language_config, guide.label_key);
        if (ImGui::Button(text.c_str()) && actions.open_guide) {
            if (Status opened = actions.open_guide(guide.file_name); !opened)
                notice = GuideNotice{std::string(guide.file_name), opened.error()};
            else if (notice && notice->file_name == guide.file_name)
                notice.reset();
        }
        if (notice && notice->file_name == guide.file_name) {
            // In the theme's text colour: legible in every theme, and the sign says what it is.
            const shell::ScopedFont font(fonts, shell::FontRole::Proportional, 11);
            ImGui::PushTextWrapPos(0.0f);
            shell::note_drawn_text(notice->text); // the working folder's name may be in any script
            ImGui::TextUnformatted(
                fmt::format("⚠ {}", guide_notice_text(state.language_config, notice->text)).c_str());
            ImGui::PopTextWrapPos();
        }
    }
}

} // namespace

MenuActions default_menu_actions() {
    return MenuActions{persist_settings,
                       [](std::string_view file_name) { return open_local_page(file_name); }};
}

void main_menu_panel(AppState& state, const shell::FontRegistry& fonts, const MenuActions& actions) {
    const LanguageConfig& language = state.language_config;
    heading(fonts, language, "⚙ ", "section_tools_mgmt");
    switch_rows(state, 0, kMenuToolSwitchCount, actions);
    group_end();
    heading(fonts, language, "💻 ", "section_floating_desktop");
    switch_rows(state, kMenuToolSwitchCount, kMenuSwitches.size(), actions);
    group_end();
    heading(fonts, language, "🎨 ", "section_style_theme");
    theme_rows(state);
    group_end();
    heading(fonts, language, "📖 ", "section_guides");
    guide_rows(state, fonts, actions);
    add_space(10);
}

void show_menu_viewport(AppState& state, shell::ViewportContext& ctx) {
    // Scrolls only when the window is smaller than the rows. The rows sit a little closer than the toolkit's
    // default, so that all of them fit the window's 554 points.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(ImGui::GetStyle().ItemSpacing.x, kMenuRowSpacing));
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding,
                        ImVec2(ImGui::GetStyle().FramePadding.x, kMenuFramePadding));
    ImGui::BeginChild("##menu_scroll", ImVec2(0, 0), ImGuiChildFlags_None, ImGuiWindowFlags_None);
    main_menu_panel(state, ctx.fonts(), default_menu_actions());
    ImGui::EndChild();
    ImGui::PopStyleVar(2);
}

} // namespace tavirex
