/*
 * Maps each window to the function that draws its content, through a constant table read by direct
 * index, without a search. That is valid only while the rows keep the registry's order, which is
 * checked at compile time.
 */
#include "gui/window_frame/window_bodies.h"

#include "gui/windows/bands/bands_window.h"
#include "gui/windows/clock/clock_window.h"
#include "gui/windows/config/config_window.h"
#include "gui/windows/csv_backup/csv_backup_window.h"
#include "gui/windows/gains/gains_window.h"
#include "gui/windows/help/help_window.h"
#include "gui/windows/keyer/keyer_window.h"
#include "gui/windows/memory_manager/memory_manager_window.h"
#include "gui/windows/menu/menu_window.h"
#include "gui/windows/reception/reception_window.h"
#include "gui/windows/scope/scope_window.h"
#include "gui/windows/vfo/vfo_window.h"

#include <array>

namespace tavirex {
namespace {

// In the registry's order.
constexpr std::array<WindowBodyRow, kWindowCount> kWindowBodies{{
    {Window::Help, &show_help_viewport},
    {Window::Config, &show_config_viewport},
    {Window::MemoryManager, &show_memory_manager_viewport},
    {Window::CsvBackup, &show_csv_viewport},
    {Window::Gains, &show_gains_viewport},
    {Window::Keyer, &show_keyer_viewport},
    {Window::Menu, &show_menu_viewport},
    {Window::Vfo, &show_vfo_viewport},
    {Window::Reception, &show_reception_viewport},
    {Window::Bands, &show_bands_viewport},
    {Window::Scope, &show_scope_viewport},
    {Window::Clock, [](AppState& state, shell::ViewportContext& ctx) { show_clock_viewport(state, ctx); }},
}};

// Row i must hold the window whose index is i: two swapped rows stop the build instead of showing
// one window's content in the other.
static_assert([] {
    for (std::size_t i = 0; i < kWindowCount; ++i)
        if (window_index(kWindowBodies[i].window) != i) return false;
    return true;
}());

} // namespace

// The index is not range-checked, so `window` must be one of the registry's. A null body returns
// without drawing.
void draw_window_content(Window window, AppState& state, shell::ViewportContext& ctx) {
    if (const WindowBody body = kWindowBodies[window_index(window)].body) body(state, ctx);
}

} // namespace tavirex
