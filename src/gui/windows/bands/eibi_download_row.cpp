/*
 * Draws one of two controls according to whether a download runs, so this row cannot start a
 * second one meanwhile, and then the status text if there is one.
 */
#include "gui/windows/bands/eibi_download_row.h"

#include "gui/app/eibi_download_control.h"
#include "gui/app/language/language_config.h"
#include "gui/widgets/spinner.h"

#include <imgui.h>
#include <string>

namespace tavirex {

void show_eibi_download_row(AppState& state, const std::shared_ptr<RepaintHandle>& repaint) {
    take_eibi_status(state);
    if (eibi_download_running(state)) {
        spinner(ImGui::GetFrameHeight(), *repaint);
    } else {
        const std::string text = std::string("📥 ") + tr(state.language_config, "btn_download");
        if (ImGui::Button(text.c_str())) start_eibi_download(state, repaint);
    }
    // Passed through "%s" so that a percent sign in the text is not read as a format.
    if (!state.ui.eibi_status_text.empty()) ImGui::TextWrapped("%s", state.ui.eibi_status_text.c_str());
}

} // namespace tavirex
