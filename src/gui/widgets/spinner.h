#pragma once
// A busy mark: a square at the cursor with an arc turning in it, drawn in the text colour.

#include "platform/repaint.h"

namespace tavirex {

// Reserves `size` × `size` points at the cursor and draws the arc where the animation stands now; asks for
// the next frame, since it moves on every frame while it is shown.
void spinner(float size, RepaintHandle& repaint);

} // namespace tavirex
