#pragma once
// Readable colours in test failure messages.

#include "gui/app/rgba.h"

#include <ostream>

namespace tavirex {

inline void PrintTo(const Rgba& c, std::ostream* os) {
    *os << "(" << +c.r << "," << +c.g << "," << +c.b << "," << +c.a << ")";
}

} // namespace tavirex
