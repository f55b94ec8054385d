#pragma once
// The store's results applied as the frames apply them, for state logic tested without windows.

#include "gui/app/app_state.h"
#include "gui/app/store_work.h"

#include <string_view>

namespace tavirex::test_support {

class NoWindows final : public WindowCommands {
  public:
    void set_outer_position(std::string_view, float, float) override {}
    void set_inner_size(std::string_view, float, float) override {}
};

// Applies every result waiting (the lists read again, a write's outcome).
inline void take_results(AppState& state) {
    NoWindows windows;
    take_store_results(state, windows);
}

} // namespace tavirex::test_support
