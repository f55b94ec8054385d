#include "comm/carried_commands.h"

namespace tavirex {

std::optional<RadioEvent> carried_event(const RadioCommand& command) {
    switch (command.kind) {
    case RadioCommandKind::SelectVfo:
        return vfo_select_written_event(command.first == 0 ? 0 : 1);
    default:
        return std::nullopt;
    }
}

void SelectedVfo::note_written(std::uint8_t vfo, Instant now) {
    vfo_ = vfo;
    written_at_ = now;
}

SelectedVfo::Report SelectedVfo::judge_report(std::uint8_t vfo, Instant now) {
    if (!vfo_) {
        vfo_ = vfo;
        return Report::Same;
    }
    if (*vfo_ == vfo) return Report::Same;
    if (now - written_at_ < kVfoReportHold) return Report::Stale;
    vfo_ = vfo;
    return Report::Changed;
}

} // namespace tavirex
