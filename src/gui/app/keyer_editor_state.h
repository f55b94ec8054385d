#pragma once
// What the keyer's slot editor keeps between frames: its pending save and the upload dialog while it is open.

#include "gui/app/save_schedule.h"
#include "platform/file_dialog.h"

#include <cstddef>
#include <optional>

namespace tavirex {

struct KeyerEditorState {
    SaveSchedule save;
    std::optional<FileOpenDialog> upload_dialog;
    std::size_t upload_slot = 0; // the slot the open dialog chooses for
};

} // namespace tavirex
