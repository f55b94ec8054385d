#pragma once
// A control the radio lacks: drawn greyed and inert between the guard's construction and its end, and the
// reason shown as the tooltip of the item drawn last, in the shell's tooltip window above every window.

#include <string_view>

namespace tavirex {

class UnavailableGuard {
  public:
    explicit UnavailableGuard(bool unavailable);
    ~UnavailableGuard();
    UnavailableGuard(const UnavailableGuard&) = delete;
    UnavailableGuard& operator=(const UnavailableGuard&) = delete;

  private:
    bool unavailable_;
};

// After an item drawn under an UnavailableGuard: the tooltip telling why it is greyed.
void unavailable_tooltip(bool unavailable, std::string_view text);

} // namespace tavirex
