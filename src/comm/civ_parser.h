#pragma once
// The CI-V reply parser: cuts every complete frame out of the received bytes, keeps those that come from the
// selected radio, notes them as signs of life and reports what they mean as RadioEvent values.

#include "comm/civ_replies.h"
#include "comm/radio_command.h"
#include "comm/radio_event.h"
#include "comm/scope_assembly.h"
#include "platform/clock.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace tavirex {

// The link's view of whether the radio is answering; accepted frames update it.
struct LinkActivity {
    Instant last_activity{};
    bool radio_active = false;     // false: standby
    bool power_on_pending = false; // a power-on window is running
};

// The bytes received and not yet parsed, and the scope line being assembled. Both live as long as the link
// thread; reopening the port touches neither.
struct CivReceiveBuffers {
    std::vector<std::uint8_t> pending;
    std::vector<std::uint8_t> scope_line;

    CivReceiveBuffers() { scope_line.reserve(kScopeLineReserve); }
    void append(std::span<const std::uint8_t> bytes) {
        pending.insert(pending.end(), bytes.begin(), bytes.end());
    }
};

struct ParseReport {
    std::size_t accepted_frames = 0;
    // The radio was in standby and one of these frames woke the link: the caller writes its console line
    // (kRadioActiveLine for the serial link).
    bool became_active = false;
    // The address of the last whole frame that another radio than the selected one sent to the program or
    // to all (dropped like any foreign frame).
    std::optional<std::uint8_t> other_radio_address;
};

// The serial link's console line for a radio that answers again.
inline constexpr std::string_view kRadioActiveLine = "🟢 Radio détectée ACTIVE. Sortie de veille.\n";

// Receives every event the parser produces, in order (the link's broadcast to the GUI and the proxies).
using EventBroadcaster = std::function<void(RadioEvent)>;

// Handles every complete frame in `buffers.pending` and removes the bytes consumed; `now` is the instant
// recorded as the last activity. Never fails: malformed input is dropped.
ParseReport parse_civ_replies(CivReceiveBuffers& buffers, const CivReplyContext& context,
                              RememberedLinkState& remembered, LinkActivity& activity, Instant now,
                              const EventBroadcaster& broadcast);

} // namespace tavirex
