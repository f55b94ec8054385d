/*
 * Runs the slot editor's upload and its delayed save across frames without blocking. Starting an
 * upload stores the dialog and its target slot in the editor state; polling then either asks for
 * another frame or takes the answer, updates that slot and persists the settings.
 */
#include "gui/app/keyer_editor.h"

#include "gui/app/keyer_upload.h"
#include "gui/app/settings/persist_settings.h"

#include <algorithm>

namespace tavirex {

void begin_keyer_upload(AppState& state, const std::vector<std::string>& dialog_arguments) {
    KeyerEditorState& editor = state.keyer.editor;
    if (editor.upload_dialog) return; // one dialog at a time
    auto dialog = FileOpenDialog::start(dialog_arguments);
    if (!dialog) return; // the upload reports nothing
    editor.upload_dialog.emplace(std::move(*dialog));
    // Fixed at opening, so selecting another slot meanwhile does not redirect the file; the clamp
    // keeps the index inside the slots.
    editor.upload_slot = std::min(state.keyer.current_slot, kKeyerSlotCount - 1);
}

void poll_keyer_upload(AppState& state, RepaintHandle& repaint) {
    KeyerEditorState& editor = state.keyer.editor;
    if (!editor.upload_dialog) return;
    const auto answer = editor.upload_dialog->poll();
    if (!answer) {
        repaint.request_repaint_after(kUploadPollDelay);
        return;
    }
    // Closed before the answer is judged, so each early return below still lets a new dialog open.
    editor.upload_dialog.reset();
    if (!answer->path || state.keyer.loop_running) return;
    const auto upload = upload_keyer_file(*answer->path, state.keyer.slots, editor.upload_slot);
    if (!upload) return;
    KeyerSlot& slot = state.keyer.slots[editor.upload_slot];
    slot.mp3path = upload->mp3path;
    // Without a readable length the slot keeps its previous duration.
    if (upload->duration) slot.duration = *upload->duration;
    state.keyer.keyer_error.reset();
    (void)editor.save.take_due(state.now(), true); // a pending edit goes with this save
    persist_settings(state);
}

void save_keyer_edits(AppState& state, RepaintHandle& repaint, bool now) {
    SaveSchedule& save = state.keyer.editor.save;
    const Instant instant = state.now();
    if (save.take_due(instant, now)) persist_settings(state);
    // The wait is rounded up so the frame does not come before the save is due: 2.3 ms left
    // becomes 3 ms.
    if (const auto due = save.due())
        repaint.request_repaint_after(
            std::max(milliseconds(1), std::chrono::ceil<milliseconds>(*due - instant)));
}

} // namespace tavirex
