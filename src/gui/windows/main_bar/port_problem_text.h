#pragma once
// The link's reason a port cannot be opened or was suspended (French, as its console lines give it) in the
// program's language; a system error text it does not know is shown as it stands.

#include "gui/app/language/language_config.h"

#include <string>
#include <string_view>

namespace tavirex {

std::string port_problem_text(const LanguageConfig& language, std::string_view reason);

} // namespace tavirex
