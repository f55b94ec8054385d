#pragma once
// Text compared without regard to letter case in every script (Latin, Cyrillic, Greek...): Unicode full case
// folding after canonical composition, so « Радио » and « радио », or a precomposed and a combining « é »,
// compare equal. The store offers it to its statements as the SQL function casefold(text).

#include "platform/result.h"

#include <string>
#include <string_view>

namespace tavirex {

class Connection;

inline constexpr std::string_view kCaseFoldFunction = "casefold";

// The folded text; a text that is not valid UTF-8 is given back unchanged.
std::string fold_case(std::string_view text);

// Defines casefold(text) on the connection: NULL stays NULL, a number or a blob is folded as its text.
Status define_case_fold(Connection& connection);

} // namespace tavirex
