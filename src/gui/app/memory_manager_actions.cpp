#include "gui/app/memory_manager_actions.h"

#include "database/database.h"
#include "database/memory_edits.h"
#include "gui/app/memory_form_rules.h"

#include <fmt/format.h>

namespace tavirex {
namespace {

constexpr const char* kGoneNotice = "Cette mémoire n'existe plus (la liste a changé) : rien n'a été modifié.";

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
    if (!changed) return fmt::format("Erreur de la base : {}", changed.error());
    return *changed ? std::string() : std::string(kGoneNotice);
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
    const Result<bool> written =
        form.editing_id ? modify_memory(*form.editing_id, row) : [&]() -> Result<bool> {
        if (auto added = add_memory(row); !added) return make_error(added.error());
        return true;
    }();
    form.notice = notice_of(written);
    state.lists.memory_list = init_database();
    if (!written) return;    // the typed memory stays in the form for another try
    form.editing_id.reset(); // a memory deleted meanwhile: what was typed can be added as a new one
    if (!*written) return;
    form.name.clear();
    form.frequency_mhz.clear();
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
    state.ui.memory_form.notice = notice_of(delete_memory(id));
    state.lists.memory_list = init_database();
}

} // namespace tavirex
