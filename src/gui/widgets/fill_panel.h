#pragma once
// Panels over Dear ImGui for the current native window: a host that fills the whole window, and a band of it
// with a fill colour and an inner margin whose height follows its content (at least a minimum).

#include "gui/widgets/label_colour.h"

#include <imgui.h>

namespace tavirex {

// Whether a panel's content taller than the panel scrolls (a scroll bar and the wheel) or is cut.
enum class PanelScroll { None, Vertical };

// A borderless, immovable ImGui window covering the native window's whole client area, for the frame's
// content. Ends itself.
class FillPanel {
  public:
    // `padding` is the inner margin; `fill` the background (0: none).
    FillPanel(const char* id, ImVec2 padding, ImU32 fill = 0, PanelScroll scroll = PanelScroll::None);
    ~FillPanel();
    FillPanel(const FillPanel&) = delete;
    FillPanel& operator=(const FillPanel&) = delete;
};

// A band across the whole width of the current window at the cursor, filled with `fill` behind its content.
// The window's own horizontal padding is the band's side margin; `margin` is added above and below, and the
// band's height is the content's (at least `min_content_height`) plus those two margins. The cursor ends
// below the band.
class FilledBand {
  public:
    FilledBand(ImU32 fill, float margin, float min_content_height);
    ~FilledBand();
    FilledBand(const FilledBand&) = delete;
    FilledBand& operator=(const FilledBand&) = delete;

    // The width available to the content.
    float content_width() const { return content_width_; }

  private:
    ImU32 fill_;
    ScopedBackdrop backdrop_; // a fixed fill: its labels keep their colours in every theme
    float margin_;
    float min_content_height_;
    ImVec2 top_left_; // the band's own corner, at the window's left edge
    float content_width_;
};

// Fills the rest of the current window below the cursor with `fill`.
void fill_rest_of_window(ImU32 fill);

} // namespace tavirex
