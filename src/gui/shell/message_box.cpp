/*
 * Asks a two-button question through SDL's modal message box and reduces the outcome to a bool.
 */
#include "gui/shell/message_box.h"

#include <SDL.h>
#include <array>
#include <string>

namespace tavirex::shell {

bool ask_yes_no(std::string_view title, std::string_view text) {
    constexpr int kYes = 1;
    constexpr int kNo = 0;
    const std::array<SDL_MessageBoxButtonData, 2> buttons{{
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, kYes, "Oui"},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kNo, "Non"},
    }};
    // SDL needs null-terminated text, which a string_view does not promise; these copies must
    // outlive the SDL_ShowMessageBox call.
    const std::string title_text(title);
    const std::string message(text);
    SDL_MessageBoxData box{};
    box.flags = SDL_MESSAGEBOX_INFORMATION;
    box.window = nullptr;
    box.title = title_text.c_str();
    box.message = message.c_str();
    box.numbuttons = static_cast<int>(buttons.size());
    box.buttons = buttons.data();
    int answer = kNo;
    if (SDL_ShowMessageBox(&box, &answer) != 0) return false;
    // SDL reports -1 when no button was chosen, which also counts as No.
    return answer == kYes;
}

} // namespace tavirex::shell
