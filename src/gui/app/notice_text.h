#pragma once
// The program's own notices shown in the windows and the main bar (store failures, the memory form's
// problems, a radio at another CI-V address) in the operator's language. They arise in French, the language
// of the console lines that carry them too; each known form is recognised and its translation filled with
// its values, which are themselves translated where they are notices (a store error inside a failed save).
// Texts of the system or the engine (an SQLite message, a path) stay as they are, and so does a notice whose
// key the language lacks (no translation file: the program's own French words say more than a key).

#include "gui/app/language/language_config.h"

#include <span>
#include <string>
#include <string_view>

namespace tavirex {

// A notice the program writes, and the translation key of its form.
struct KnownNotice {
    std::string_view french; // the pattern the program writes
    std::string_view key;
    bool nested = false; // its values are notices too
};

std::string notice_text(const LanguageConfig& language, std::string_view french);
// The same with the notices a window writes itself, looked for before the program's.
std::string notice_text(const LanguageConfig& language, std::string_view french,
                        std::span<const KnownNotice> own);

} // namespace tavirex
