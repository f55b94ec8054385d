#pragma once
// The colour of section headings: a deep blue on the light theme, a light blue on the others.

#include "gui/app/settings/theme.h"
#include "gui/theme/colour.h"

namespace tavirex {

Rgba8 accent_colour(Theme theme);

} // namespace tavirex
