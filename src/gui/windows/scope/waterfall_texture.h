#pragma once
// The waterfall's GUI texture: created on the scope window's first frame, then brought up to date at the
// start of each of its frames when the picture changed, sending only the new rows when the picture merely
// scrolled.

#include "gui/app/scope_state.h"
#include "gui/shell/shell.h"
#include "gui/windows/scope/waterfall_upload.h"

#include <memory>

namespace tavirex {

class WaterfallTexture {
  public:
    // Uploads what changed and clears `waterfall_dirty`; records the texture's id in `scope_texture`. When
    // the texture cannot be made the flag stays set, so the next frame tries again.
    void update(ScopeState& scope, shell::Shell& shell);

    // The texture to draw, when it exists and matches the state's handle.
    const shell::Texture* texture(const ScopeState& scope) const;
    std::uint64_t ring_top() const { return state_.ring_top; }
    // Deletes the texture while the shell that made it is still there (the process's copy outlives it).
    void end();

  private:
    std::unique_ptr<shell::Texture> texture_;
    WaterfallTextureState state_;
};

// The one waterfall texture of the process, used on the GUI thread only.
WaterfallTexture& process_waterfall_texture();

} // namespace tavirex
