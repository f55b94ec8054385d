/*
 * Picks one of two fixed opaque colours, testing only for Theme::Light.
 */
#include "gui/theme/accent_colour.h"

namespace tavirex {

Rgba8 accent_colour(Theme theme) {
    return theme == Theme::Light ? Rgba8{13, 71, 161, 255} : Rgba8{100, 200, 255, 255};
}

} // namespace tavirex
