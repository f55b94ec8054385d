#include "gui/windows/help/info_reload.h"

#include "gui/app/info_text.h"

namespace tavirex {

bool reload_info_text(std::string& info_text, const std::filesystem::path& file) {
    auto text = read_info_text(file);
    if (!text) return false; // a failed reload keeps the text shown, silently
    info_text = std::move(*text);
    return true;
}

} // namespace tavirex
