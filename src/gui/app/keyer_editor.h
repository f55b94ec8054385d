#pragma once
// The keyer slot editor's work outside its widgets: the upload dialog started and polled frame by frame
// (never waited for), the chosen file copied into the slot, and the pending save written when it falls due.

#include "gui/app/app_state.h"
#include "platform/repaint.h"

#include <string>
#include <vector>

namespace tavirex {

// How often an open dialog is looked at while no other frame comes.
inline constexpr milliseconds kUploadPollDelay{100};

// Opens the file dialog (a program given by its argument vector) for the current slot; nothing when one is
// already open or none can be started.
void begin_keyer_upload(AppState& state, const std::vector<std::string>& dialog_arguments);

// Takes the dialog's answer when it has one: the file is copied into "samples" for the slot the dialog was
// opened for, which takes its path and length, and the settings are saved. An answer that comes while the
// loop runs is dropped. Asks for a frame while the dialog is open.
void poll_keyer_upload(AppState& state, RepaintHandle& repaint);

// Saves the editor's pending change when it is due, or at once when `now` (a field was left, the slot or the
// loop is about to change); asks for a frame when the save falls due.
void save_keyer_edits(AppState& state, RepaintHandle& repaint, bool now);

} // namespace tavirex
