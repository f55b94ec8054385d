#include "comm/command_queue.h"

#include <algorithm>

namespace tavirex {
namespace {

using K = RadioCommandKind;

// Commands that act on one VFO by its place (the selected one, or the other one for a split frequency), and
// commands that change which VFO that is: neither merges across the other, or a value meant for one VFO would
// land on the other.
bool is_vfo_bound(K kind) {
    return kind == K::SetFrequency || kind == K::SetMode || kind == K::SetDataMode ||
           kind == K::SetOtherVfoFrequency;
}

bool is_vfo_change(K kind) {
    return kind == K::SelectVfo || kind == K::SwapVfo || kind == K::EqualizeVfo;
}

bool blocks_merge(K merging, K between) {
    return (is_vfo_bound(merging) && is_vfo_change(between)) ||
           (is_vfo_change(merging) && is_vfo_bound(between));
}

// Where the radio transmits: these go out before a PTT on that was queued after them.
bool is_tuning(K kind) {
    return changes_frequency_or_mode(kind) || kind == K::SetSplit;
}

bool is_ptt_on(const RadioCommand& command) {
    return command.kind == K::SetPtt && command.flag();
}

} // namespace

bool is_keying_kind(RadioCommandKind kind) {
    return kind == K::SetPtt || kind == K::Stop;
}

void CommandQueue::push(const RadioCommand& command) {
    const Entry entry{command, next_order_++};
    if (is_keying_kind(command.kind))
        push_keying(entry);
    else
        push_ordinary(entry);
}

void CommandQueue::push_keying(const Entry& entry) {
    if (entry.command.kind == K::Stop) {
        const bool waiting = std::any_of(keying_.begin(), keying_.end(),
                                         [](const Entry& e) { return e.command.kind == K::Stop; });
        if (!waiting) keying_.push_back(entry);
        return;
    }
    const bool on = entry.command.flag();
    // Releasing the key cancels a key still waiting: the radio need not transmit for one slot first.
    if (!on) std::erase_if(keying_, [](const Entry& e) { return is_ptt_on(e.command); });
    // The same key state twice in a row changes nothing on the radio.
    const auto last_ptt = std::find_if(keying_.rbegin(), keying_.rend(),
                                       [](const Entry& e) { return e.command.kind == K::SetPtt; });
    if (last_ptt != keying_.rend() && last_ptt->command.flag() == on) return;
    keying_.push_back(entry);
}

void CommandQueue::push_ordinary(const Entry& entry) {
    const K kind = entry.command.kind;
    // Two swaps are no swap: merging them would change what the radio ends on.
    if (kind != K::SwapVfo) {
        for (auto it = ordinary_.rbegin(); it != ordinary_.rend(); ++it) {
            if (blocks_merge(kind, it->command.kind)) break;
            if (it->command.kind == kind) {
                // Queued before a PTT on that still waits: the newer value keeps that place, ahead of the
                // key.
                if (is_tuning(kind) && ptt_on_after(it->order)) {
                    it->command = entry.command;
                    return;
                }
                ordinary_.erase(std::next(it).base());
                break;
            }
        }
    }
    ordinary_.push_back(entry);
    if (ordinary_.size() <= kOrdinaryCommandCap) return;
    ordinary_.pop_front();
    ++dropped_;
}

bool CommandQueue::ptt_on_after(std::uint64_t order) const {
    return std::any_of(keying_.begin(), keying_.end(),
                       [order](const Entry& e) { return is_ptt_on(e.command) && e.order > order; });
}

std::optional<std::size_t> CommandQueue::tuning_before(std::uint64_t order) const {
    for (std::size_t i = 0; i < ordinary_.size() && ordinary_[i].order < order; ++i)
        if (is_tuning(ordinary_[i].command.kind)) return i;
    return std::nullopt;
}

std::optional<std::size_t> CommandQueue::next_index(bool& from_keying) const {
    from_keying = true;
    for (std::size_t i = 0; i < keying_.size(); ++i)
        if (keying_[i].command.kind == K::Stop) return i;
    if (!keying_.empty()) {
        const Entry& front = keying_.front();
        if (is_ptt_on(front.command)) {
            if (const auto tuning = tuning_before(front.order)) {
                from_keying = false;
                return tuning;
            }
        }
        return 0;
    }
    from_keying = false;
    if (!ordinary_.empty()) return 0;
    return std::nullopt;
}

std::optional<RadioCommand> CommandQueue::pop() {
    bool from_keying = false;
    const auto index = next_index(from_keying);
    if (!index) return std::nullopt;
    auto& lane = from_keying ? keying_ : ordinary_;
    const auto at = lane.begin() + static_cast<std::ptrdiff_t>(*index);
    const RadioCommand command = at->command;
    lane.erase(at);
    return command;
}

std::vector<RadioCommand> CommandQueue::in_send_order() const {
    CommandQueue copy = *this;
    std::vector<RadioCommand> out;
    out.reserve(size());
    while (auto command = copy.pop())
        out.push_back(*command);
    return out;
}

bool CommandQueue::holds_ptt_off() const {
    return std::any_of(keying_.begin(), keying_.end(),
                       [](const Entry& e) { return e.command.kind == K::SetPtt && !e.command.flag(); });
}

std::optional<RadioCommand> CommandQueue::data_mode_off() const {
    const auto last = std::find_if(ordinary_.rbegin(), ordinary_.rend(),
                                   [](const Entry& e) { return e.command.kind == K::SetDataMode; });
    if (last == ordinary_.rend() || last->command.flag()) return std::nullopt;
    return last->command;
}

void CommandQueue::clear() {
    keying_.clear();
    ordinary_.clear();
}

} // namespace tavirex
