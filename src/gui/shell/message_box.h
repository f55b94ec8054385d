#pragma once
// A Yes/No question in a box of its own, usable before any window exists.

#include <string_view>

namespace tavirex::shell {

// Shows the box with the information icon and waits for the answer: true for Yes; false for No, a closed box
// or a box that cannot be shown.
bool ask_yes_no(std::string_view title, std::string_view text);

} // namespace tavirex::shell
