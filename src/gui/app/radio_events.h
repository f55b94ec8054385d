#pragma once
// Intake of the link's radio events, once per frame: synchronisation and the full state push, the 500 ms
// rule for reported values, the waterfall, status texts deciding the link's fate, EiBi re-query, repaints.

#include "comm/radio_event.h"
#include "gui/app/app_state.h"
#include "platform/repaint.h"

#include <memory>

namespace tavirex {

// The operator's changes hold back the radio's reports of radio values for this long.
inline constexpr Duration kLocalChangeHold = milliseconds(500);
inline constexpr Duration kReconnectDelay = milliseconds(1500);

// Whether a reported radio value may be taken now (500 ms since the last local change; a stamp in the
// future counts as just now).
bool reports_allowed(const AppState& state);

// Drains the event channel without blocking and applies everything; does nothing without a channel.
void take_radio_events(AppState& state, const std::shared_ptr<RepaintHandle>& repaint);

} // namespace tavirex
