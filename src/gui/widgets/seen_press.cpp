/*
 * Pairs a click with the transmit picture stored when the item was activated.
 */
#include "gui/widgets/seen_press.h"

#include <imgui.h>
#include <utility>

namespace tavirex {

std::optional<TransmitSeen> seen_at_click(UiState& ui, Instant now, bool clicked) {
    if (ImGui::IsItemActivated()) ui.transmit_seen_at_press = ui.transmit_sight.seen(now);
    if (!clicked) return std::nullopt;
    // The exchange empties the slot, so a stored press answers one click; with none stored, the
    // present picture serves.
    return std::exchange(ui.transmit_seen_at_press, std::nullopt).value_or(ui.transmit_sight.seen(now));
}

} // namespace tavirex
