#pragma once
// The colour a label of fixed colour is drawn in: its own wherever it reads well on what lies behind it, in
// every theme; elsewhere the same hue at a lightness that reads (a grey one takes the theme's text colour).
// Behind the labels is the window's panel, unless a card, band or panel of another fill is open.

#include "gui/theme/colour.h"

#include <imgui.h>

namespace tavirex {

// While it lives, the labels drawn are on `fill`. A fill of the theme (`themed`) makes labels give way where
// they are hard to read; a fixed one (the main bar's own dark strip) keeps every label in its colour, since
// no theme changes what lies behind it.
class ScopedBackdrop {
  public:
    explicit ScopedBackdrop(Rgba8 fill, bool themed = true);
    ~ScopedBackdrop();
    ScopedBackdrop(const ScopedBackdrop&) = delete;
    ScopedBackdrop& operator=(const ScopedBackdrop&) = delete;
};

// What a selected row (a selectable lit by the style's translucent selection tint) shows behind its text.
Rgba8 selected_row_backdrop();

// `fixed`, or where it has too little contrast with the backdrop, the legible colour that stands for it
// (text_contrast.h).
Rgba8 label_colour(Rgba8 fixed);

// The same as the toolkit's packed colour (faded in a disabled scope like every painted colour).
ImU32 label_im_colour(Rgba8 fixed);

} // namespace tavirex
