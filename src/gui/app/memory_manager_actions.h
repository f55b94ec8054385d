#pragma once
// What the memory manager's form buttons and list rows do to the state. The writes run on the store's worker
// (a store another program holds locked never holds up the window thread); each is followed there by a
// reload of the list, and its result brings `memory_list` and the form in step (take_store_results).

#include "database/memories.h"
#include "gui/app/app_state.h"

namespace tavirex {

// The store button: adds the form's memory, or modifies the one being edited. Refused (with the form's
// notice, nothing written) while the form has a problem. After a store the name and frequency are emptied
// and the form adds again. A database error keeps the form as typed; a memory deleted meanwhile is reported,
// nothing is stored, and the form keeps its texts to add them as a new memory.
void store_memory_form(AppState& state);

// The capture button: the current frequency, mode, DATA, filter and preamplifier into the form.
void capture_current_state(AppState& state);

// The cancel button: back to adding, name and frequency emptied.
void cancel_memory_edit(MemoryForm& form);

// A row's modify button: every field of the form from the memory, which it then modifies.
void edit_memory(MemoryForm& form, const MemoryEntry& memory);

// A row's delete button; a memory that no longer exists is reported in the form's notice.
void delete_listed_memory(AppState& state, std::int32_t id);

} // namespace tavirex
