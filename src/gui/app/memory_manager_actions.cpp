#include "gui/app/memory_manager_actions.h"

#include "database/database.h"
#include "database/memory_edits.h"
#include "gui/app/memory_form_rules.h"
#include "gui/app/store_work.h"

#include <fmt/format.h>
#include <functional>
#include <optional>
#include <vector>

namespace tavirex {
namespace {

MemoryRow row_of(const MemoryForm& form, std::uint64_t hz) {
    return MemoryRow{form.category,
                     form.name,
                     static_cast<std::int64_t>(hz),
                     radio_mode_settings_text(form.mode),
                     form.is_data ? 1 : 0,
                     form.filter,
                     form.preamp};
}

// The write's outcome as the form's notice: empty when it did what was asked.
std::string notice_of(const Result<bool>& changed) {
    if (!changed) return fmt::format(fmt::runtime(kStoreJobFailedText), changed.error());
    return *changed ? std::string() : std::string(kMemoryGoneNotice);
}

// The write's outcome, in the form and in the main bar (which the operator sees whatever window is open).
void show_outcome(AppState& state, const Result<bool>& written) {
    state.ui.memory_form.notice = notice_of(written);
    if (written)
        state.ui.store_failure.reset();
    else
        state.ui.store_failure = state.ui.memory_form.notice;
}

// Runs the write on the store's worker, then reads the list again there; the result brings the form and
// `memory_list` in step (a list that cannot be read leaves the one shown). `applied` adjusts the form once
// the write's outcome is known.
void write_on_worker(AppState& state, std::function<Result<bool>()> write,
                     std::function<void(MemoryForm& form, const Result<bool>& written)> applied) {
    const auto result_of = [applied](Result<bool> written, std::optional<MemoryList> list) {
        return StoreResult([written = std::move(written), list = std::move(list),
                            applied](AppState& state, WindowCommands&) mutable {
            show_outcome(state, written);
            if (list) state.lists.memory_list = std::move(*list);
            applied(state.ui.memory_form, written);
        });
    };
    const Status queued = state.store->submit(
        [write = std::move(write), result_of](const std::atomic<bool>&) {
            Result<bool> written = write();
            std::optional<MemoryList> list; // grouped here, on the worker, not in a frame
            if (auto read = open_store()) list = MemoryList(std::move(*read));
            return result_of(std::move(written), std::move(list));
        },
        [result_of](const std::string& error) { return result_of(make_error(error), std::nullopt); });
    if (!queued) show_outcome(state, make_error(queued.error()));
}

} // namespace

void store_memory_form(AppState& state) {
    MemoryForm& form = state.ui.memory_form;
    if (auto problem = memory_form_problem(form, state.settings.selected_radio); !problem.empty()) {
        form.notice = std::move(problem);
        return;
    }
    const MemoryRow row =
        row_of(form, *memory_frequency_hz(form.frequency_mhz, state.settings.selected_radio));
    const std::optional<std::int32_t> editing = form.editing_id;
    write_on_worker(
        state,
        [row, editing]() -> Result<bool> {
            if (editing) return modify_memory(*editing, row);
            if (auto added = add_memory(row); !added) return make_error(added.error());
            return true;
        },
        // What was typed stays while the write runs; once done, the form adds again, unless the operator
        // has meanwhile turned to another memory or typed anew.
        [editing, name = form.name, frequency = form.frequency_mhz](MemoryForm& form,
                                                                    const Result<bool>& written) {
            if (!written) return; // the typed memory stays in the form for another try
            if (form.editing_id != editing) return;
            form.editing_id.reset(); // a memory deleted meanwhile: what was typed can be added as a new one
            if (!*written || form.name != name || form.frequency_mhz != frequency) return;
            form.name.clear();
            form.frequency_mhz.clear();
        });
}

void capture_current_state(AppState& state) {
    MemoryForm& form = state.ui.memory_form;
    const Vfo& vfo = state.radio.active();
    form.frequency_mhz = form_frequency_text(vfo.hz);
    form.mode = vfo.mode;
    form.is_data = vfo.data;
    form.filter = vfo.filter;
    form.preamp = state.radio.preamp;
}

void cancel_memory_edit(MemoryForm& form) {
    form.editing_id.reset();
    form.name.clear();
    form.frequency_mhz.clear();
    form.notice.clear();
}

void edit_memory(MemoryForm& form, const MemoryEntry& memory) {
    form.editing_id = memory.id;
    form.category = memory.category;
    form.name = memory.name;
    form.frequency_mhz = form_frequency_text(memory.frequency);
    form.mode = memory.mode;
    form.is_data = memory.is_data;
    form.filter = memory.filter;
    form.preamp = memory.preamp;
    form.notice.clear();
}

void delete_listed_memory(AppState& state, std::int32_t id) {
    write_on_worker(
        state, [id] { return delete_memory(id); }, [](MemoryForm&, const Result<bool>&) {});
}

} // namespace tavirex
