// Feeds arbitrary bytes to the CI-V reply parser, cut into fragments the way serial reads arrive, and checks
// that both buffers stay bounded and that every event it reports is one the radio could mean.

#include "comm/civ_codec.h"
#include "comm/civ_parser.h"
#include "comm/civ_stream.h"
#include "comm/radio_model.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace {

using namespace tavirex;

void require(bool condition) {
    if (!condition) __builtin_trap();
}

void check_event(const RadioEvent& event, const CivReplyContext& context) {
    switch (event.kind) {
    case RadioEventKind::Frequency:
        require(context.accepted_frequencies.contains(event.hz));
        break;
    case RadioEventKind::ScopeLine:
        require(event.points.size() >= kScopeLinePoints);
        break;
    case RadioEventKind::ScopeSpan:
        require(span_to_half_span(event.span_hz) * 2 == event.span_hz);
        break;
    case RadioEventKind::OperatingMode:
        require(radio_mode_from_code(static_cast<std::uint8_t>(event.mode)).has_value());
        break;
    case RadioEventKind::ActiveVfo:
        require(event.vfo <= 1);
        break;
    case RadioEventKind::Status:
        require(false);
        break; // the parser never reports link status
    default:
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    // First byte: the radio; second: the seed of the fragment sizes and, in its lowest bit, the data mode
    // last set (it completes the short mode reply); the rest: what the port delivers.
    const auto model = static_cast<RadioModel>(data[0] % kRadioModels.size());
    const auto context = reply_context_for(model, radio_model_info(model).civ_address);
    std::uint32_t seed = data[1] * 2654435761u + 1;
    const std::span<const std::uint8_t> stream(data + 2, size - 2);

    CivReceiveBuffers buffers;
    RememberedLinkState remembered;
    remembered.data_mode = (data[1] & 0x01) != 0;
    LinkActivity activity;
    const auto broadcast = [&](RadioEvent event) { check_event(event, context); };

    for (std::size_t at = 0; at < stream.size();) {
        seed = seed * 1103515245u + 12345u;
        const std::size_t chunk = std::min<std::size_t>(1 + (seed >> 16) % 1024, stream.size() - at);
        buffers.append(stream.subspan(at, chunk));
        at += chunk;
        if (buffers.pending.size() >= 2) {
            const auto report =
                parse_civ_replies(buffers, context, remembered, activity, Instant{}, broadcast);
            require(!report.became_active || activity.radio_active);
            require(buffers.pending.size() <= kReceiveBufferCeiling);
            // A line that reaches its length is sent at once, so the scope buffer never holds a whole one.
            require(buffers.scope_line.size() < kScopeLinePoints);
        }
    }
    return 0;
}
