#include "gui/frame/window_contents.h"

#include "gui/dialogs/config_panel.h"
#include "gui/dialogs/info_panel.h"
#include "gui/scope/scope_window.h"
#include "gui/view/bands_window.h"
#include "gui/view/clock_window.h"
#include "gui/view/gains_window.h"
#include "gui/view/mid_window.h"
#include "gui/view/vfo_window.h"
#include "gui/view_layout/menu_window.h"

namespace tavirex {

void draw_window_content(FrameWindow window, AppState& state, shell::ViewportContext& ctx) {
    // The other operating panels, the keyer, the main menu and the dialogs join here as they are written;
    // until then their windows open with an empty panel.
    switch (window) {
    case FrameWindow::Config:
        show_config_viewport(state, ctx);
        break;
    case FrameWindow::Gains:
        show_gains_viewport(state, ctx);
        break;
    case FrameWindow::Vfo:
        show_vfo_viewport(state, ctx);
        break;
    case FrameWindow::Mid:
        show_mid_viewport(state, ctx);
        break;
    case FrameWindow::Right:
        show_right_viewport(state, ctx);
        break;
    case FrameWindow::Scope:
        show_scope_viewport(state, ctx);
        break;
    case FrameWindow::Clock:
        show_clock_viewport(state, ctx);
        break;
    case FrameWindow::Menu:
        show_menu_viewport(state, ctx);
        break;
    case FrameWindow::Wiki:
        show_wiki_viewport(state, ctx);
        break;
    default:
        break;
    }
}

} // namespace tavirex
