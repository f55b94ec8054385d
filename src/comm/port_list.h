#pragma once
// The proxy port text: names separated by ';' or ',' in any mix.

#include <string>
#include <string_view>
#include <vector>

namespace tavirex {

// The names in order, each trimmed of white space; empty pieces are skipped.
// "COM5; COM6,,COM7 " gives COM5, COM6, COM7.
std::vector<std::string> split_port_list(std::string_view text);

} // namespace tavirex
