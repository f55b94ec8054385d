#pragma once
// The registry's sizes in the shell's vector type.

#include "gui/app/window_registry.h"
#include "gui/shell/geometry.h"

#include <optional>

namespace tavirex {

constexpr shell::Vec2 size_vec(WindowSize size) {
    return {size.width, size.height};
}

constexpr std::optional<shell::Vec2> size_vec(const std::optional<WindowSize>& size) {
    if (!size) return std::nullopt;
    return size_vec(*size);
}

} // namespace tavirex
