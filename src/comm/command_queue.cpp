#include "comm/command_queue.h"

#include <algorithm>
#include <utility>

namespace tavirex {
namespace {

using K = RadioCommandKind;

// Commands that act on one VFO by its place (the selected one, or the other one for a split frequency).
bool is_vfo_bound(K kind) {
    return kind == K::SetFrequency || kind == K::SetMode || kind == K::SetDataMode ||
           kind == K::SetOtherVfoFrequency;
}

bool is_vfo_change(K kind) {
    return kind == K::SelectVfo || kind == K::SwapVfo || kind == K::EqualizeVfo || kind == K::SelectReceiver;
}

// Whether a command looking back for an older one of its kind may pass `between`. A value for one VFO never
// passes a VFO change, or it would land on the other VFO; a VFO change passes neither another VFO change
// (a copy runs in the direction the selects before it set) nor a value for one VFO.
bool blocks_merge(K merging, K between) {
    if (is_vfo_bound(merging)) return is_vfo_change(between);
    if (is_vfo_change(merging)) return is_vfo_change(between) || is_vfo_bound(between);
    return false;
}

// Never refused by the bound: which VFO is tuned, which input and VFO the radio transmits from, whether it
// is on at all.
bool is_kept_kind(K kind) {
    return is_vfo_change(kind) || kind == K::SetDataMode || kind == K::SetSplit || kind == K::SetPower;
}

bool is_ptt_on(const RadioCommand& command) {
    return command.kind == K::SetPtt && command.flag();
}

// The VFO a command acts on, as far as the queue can tell. A select names it; before the first select it is
// the one the radio has selected now (or the other one, for a split frequency). A swap or a copy moves what
// the VFOs hold, so it starts a new span: a value before one is never overwritten by a value after it.
struct VfoTarget {
    std::size_t span = 0;
    int vfo = kSelectedNow;
    bool operator==(const VfoTarget&) const = default;

    static constexpr int kSelectedNow = 2;
    static constexpr int kUnselectedNow = 3;
    static constexpr int other(int vfo) { return vfo ^ 1; } // A and B, selected and unselected
};
static_assert(VfoTarget::other(VfoTarget::kSelectedNow) == VfoTarget::kUnselectedNow);

} // namespace

bool is_keying_kind(RadioCommandKind kind) {
    return kind == K::SetPtt || kind == K::Stop;
}

void CommandQueue::push(const RadioCommand& command) {
    const Entry entry{command, next_order_++};
    if (is_keying_kind(command.kind)) {
        push_keying(entry);
        return;
    }
    ordinary_.push_back(entry);
    merge_back(ordinary_.size() - 1);
    if (ordinary_.size() > kOrdinaryCommandCap) refuse_one();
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

// The command at `at` takes the place of an older one of its kind, unless something between needs the older
// one. Two swaps are no swap, so swaps never merge.
void CommandQueue::merge_back(std::size_t at) {
    const K kind = ordinary_[at].command.kind;
    if (kind == K::SwapVfo) return;
    const std::uint64_t barrier = key_barrier();
    for (std::size_t i = at; i-- > 0;) {
        const Entry& older = ordinary_[i];
        if (older.order < barrier) return;
        if (older.command.kind == kind) {
            ordinary_.erase(ordinary_.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
        if (blocks_merge(kind, older.command.kind)) return;
    }
}

std::uint64_t CommandQueue::key_barrier() const {
    const auto key =
        std::find_if(keying_.begin(), keying_.end(), [](const Entry& e) { return is_ptt_on(e.command); });
    return key == keying_.end() ? 0 : key->order;
}

bool CommandQueue::refusable(const Entry& entry) const {
    return entry.order > key_barrier() && !is_kept_kind(entry.command.kind);
}

void CommandQueue::refuse_one() {
    auto victim = newest_overwritten();
    if (!victim) victim = newest_refusable();
    if (!victim) {
        if (ordinary_.size() <= kCommandQueueCeiling) return;
        victim = ordinary_.size() - 1;
    }
    ordinary_.erase(ordinary_.begin() + static_cast<std::ptrdiff_t>(*victim));
    ++refused_;
    ++refusal_run_;
    // The VFO change that followed it may now stand in a row with the one before it (two selects).
    for (std::size_t i = *victim; i < ordinary_.size(); ++i) {
        const K kind = ordinary_[i].command.kind;
        if (is_vfo_change(kind)) {
            merge_back(i);
            return;
        }
        if (is_vfo_bound(kind)) return;
    }
}

// The newest command whose effect a later one replaces entirely: the same kind on the same VFO, with no swap
// or copy between (and no DATA switch after a mode, since DATA on takes the mode's filter). Refusing it
// loses nothing the radio ends with: 1,000 alternating selects and frequencies keep each VFO's last one.
std::optional<std::size_t> CommandQueue::newest_overwritten() const {
    std::vector<VfoTarget> targets;
    targets.reserve(ordinary_.size());
    VfoTarget selected;
    for (const Entry& e : ordinary_) {
        const K kind = e.command.kind;
        if (kind == K::SelectVfo) selected.vfo = e.command.first != 0 ? 1 : 0;
        // A swap, a copy or the other band's rows: what the rows hold is new.
        if (kind == K::SwapVfo || kind == K::EqualizeVfo || kind == K::SelectReceiver) ++selected.span;
        VfoTarget target = selected;
        if (kind == K::SetOtherVfoFrequency) target.vfo = VfoTarget::other(selected.vfo);
        targets.push_back(target);
    }
    const auto overwritten = [&](std::size_t i) {
        const K kind = ordinary_[i].command.kind;
        for (std::size_t j = i + 1; j < ordinary_.size(); ++j) {
            const K later = ordinary_[j].command.kind;
            const bool same_vfo = !is_vfo_bound(kind) || targets[j] == targets[i];
            if (kind == K::SetMode && later == K::SetDataMode && same_vfo) return false;
            if (later == kind && same_vfo) return true;
        }
        return false;
    };
    for (std::size_t i = ordinary_.size(); i-- > 0;)
        if (refusable(ordinary_[i]) && overwritten(i)) return i;
    return std::nullopt;
}

std::optional<std::size_t> CommandQueue::newest_refusable() const {
    for (std::size_t i = ordinary_.size(); i-- > 0;)
        if (refusable(ordinary_[i])) return i;
    return std::nullopt;
}

std::optional<RadioCommand> CommandQueue::pop() {
    const auto stop = std::find_if(keying_.begin(), keying_.end(),
                                   [](const Entry& e) { return e.command.kind == K::Stop; });
    if (stop != keying_.end()) {
        const Entry taken = *stop;
        keying_.erase(stop);
        drop_behind_stop(taken.order);
        return taken.command;
    }
    if (!keying_.empty()) {
        const Entry key = keying_.front();
        const bool waits =
            is_ptt_on(key.command) && !ordinary_.empty() && ordinary_.front().order < key.order;
        if (!waits) {
            keying_.pop_front();
            return key.command;
        }
    }
    if (ordinary_.empty()) return std::nullopt;
    const RadioCommand command = ordinary_.front().command;
    ordinary_.pop_front();
    return command;
}

void CommandQueue::drop_behind_stop(std::uint64_t stop_order) {
    const auto behind = [stop_order](const Entry& e) { return e.order > stop_order; };
    std::erase_if(keying_, behind);
    std::erase_if(ordinary_, behind);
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

std::optional<RadioCommand> CommandQueue::power_command() const {
    const auto last = std::find_if(ordinary_.rbegin(), ordinary_.rend(),
                                   [](const Entry& e) { return e.command.kind == K::SetPower; });
    if (last == ordinary_.rend()) return std::nullopt;
    return last->command;
}

void CommandQueue::clear() {
    keying_.clear();
    ordinary_.clear();
}

std::optional<std::size_t> CommandQueue::take_ended_refusal_run() {
    if (ordinary_.size() > kOrdinaryCommandCap / 2) return std::nullopt;
    return take_refusal_run();
}

std::optional<std::size_t> CommandQueue::take_refusal_run() {
    if (refusal_run_ == 0) return std::nullopt;
    return std::exchange(refusal_run_, 0);
}

} // namespace tavirex
