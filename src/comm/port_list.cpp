/*
 * Turns one string of port names separated by semicolons or commas into a list, trimming blanks
 * around each name and keeping order and duplicates.
 */
#include "comm/port_list.h"

namespace tavirex {
namespace {

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && is_blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && is_blank(text.back()))
        text.remove_suffix(1);
    return text;
}

} // namespace

std::vector<std::string> split_port_list(std::string_view text) {
    std::vector<std::string> names;
    while (true) {
        // With "a; ,b" the pieces are "a", a blank one that is skipped, and "b".
        const auto cut = text.find_first_of(";,");
        const auto piece = trim(text.substr(0, cut));
        if (!piece.empty()) names.emplace_back(piece);
        // Tested after the piece is stored, so the last name needs no separator behind it.
        if (cut == std::string_view::npos) break;
        text.remove_prefix(cut + 1);
    }
    return names;
}

} // namespace tavirex
