#pragma once
// Marks of French left in a text shown in another of the shipped languages: letters that none of them uses
// (Italian writes "è", "à", "ù" and « », Russian « » too), and words of the program's French texts that carry
// no accent. Compared without spaces, as the drawn glyphs read.

#include "support/drawn_text.h"

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace tavirex::test_support {

// The marks found in `text` (shown in `language`) once each of `allowed` (texts that stay French in every
// language) is taken out of it.
inline std::vector<std::string> french_marks(std::string text, std::string_view language,
                                             const std::vector<std::string_view>& allowed = {}) {
    text = without_spaces(text);
    for (std::string_view literal : allowed) {
        const std::string bare = without_spaces(literal);
        for (auto at = text.find(bare); !bare.empty() && at != std::string::npos; at = text.find(bare, at))
            text.erase(at, bare.size());
    }
    std::vector<std::string_view> marks{"é",      "ê",      "ç",     "â",         "É",         "ô",
                                        "û",      "î",      "œ",     "Erreur",    "Connexion", "attente",
                                        "Locale", "Aucune", "essai", "verrouill", "enregistr"};
    if (language != "it") marks.insert(marks.end(), {"è", "à", "ù"});
    if (language == "en" || language == "de") marks.insert(marks.end(), {"«", "»"});
    std::vector<std::string> found;
    for (std::string_view mark : marks)
        if (const auto at = text.find(mark); at != std::string::npos) {
            const std::size_t from = at < 24 ? 0 : at - 24;
            found.push_back(std::string(mark) + " in …" + text.substr(from, 60) + "…");
        }
    return found;
}

} // namespace tavirex::test_support
