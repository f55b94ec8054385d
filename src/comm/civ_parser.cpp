/*
 * Runs each complete received frame through the sender check, records the selected radio's frames
 * as activity, and broadcasts the resulting events in arrival order.
 */
#include "comm/civ_parser.h"

#include "comm/civ_stream.h"

namespace tavirex {
namespace {

void note_sign_of_life(LinkActivity& activity, Instant now, ParseReport& report) {
    ++report.accepted_frames;
    activity.last_activity = now;
    // Must be read before radio_active is set below, or the wake-up would never be reported.
    if (!activity.radio_active) report.became_active = true;
    activity.radio_active = true;
    activity.power_on_pending = false;
}

} // namespace

ParseReport parse_civ_replies(CivReceiveBuffers& buffers, const CivReplyContext& context,
                              RememberedLinkState& remembered, LinkActivity& activity, Instant now,
                              const EventBroadcaster& broadcast) {
    ParseReport report;
    CivFrameCutter cutter(buffers.pending);
    while (const auto frame = cutter.next()) {
        if (!is_reply_from_radio(*frame, context.civ_address)) {
            if (auto other = other_radio_address(*frame, context.civ_address))
                report.other_radio_address = other;
            continue;
        }
        // Comes before decoding, so a frame that yields no event still proves the radio is awake.
        note_sign_of_life(activity, now, report);
        if (auto event = reply_event(*frame, context, remembered, buffers.scope_line))
            broadcast(std::move(*event));
    }
    cutter.finish();
    return report;
}

} // namespace tavirex
