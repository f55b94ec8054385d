/*
 * Feeds one window's draw data into a single Fingerprint in drawing order: the display area, then
 * each list's vertices, indices and commands. Because the fingerprint depends on order, reordered
 * lists or commands count as a change. Anything that can alter the picture has to be added here,
 * or a changed window would be taken for an unchanged one.
 */
#include "gui/shell/draw_data_hash.h"

#include "gui/shell/fingerprint.h"

#include <imgui.h>

namespace tavirex::shell {

std::uint64_t hash_draw_data(const ImDrawData& data, const TextureVersions& textures) {
    Fingerprint f;
    f.add(data.Valid ? 1 : 0);
    f.add_float(data.DisplayPos.x);
    f.add_float(data.DisplayPos.y);
    f.add_float(data.DisplaySize.x);
    f.add_float(data.DisplaySize.y);
    f.add_float(data.FramebufferScale.x);
    f.add_float(data.FramebufferScale.y);
    f.add(static_cast<std::uint64_t>(data.CmdListsCount));
    for (int n = 0; n < data.CmdListsCount; ++n) {
        const ImDrawList* list = data.CmdLists[n];
        f.add_bytes(list->VtxBuffer.Data,
                    static_cast<std::size_t>(list->VtxBuffer.Size) * sizeof(ImDrawVert));
        f.add_bytes(list->IdxBuffer.Data, static_cast<std::size_t>(list->IdxBuffer.Size) * sizeof(ImDrawIdx));
        f.add(static_cast<std::uint64_t>(list->CmdBuffer.Size));
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            f.add_float(cmd.ClipRect.x);
            f.add_float(cmd.ClipRect.y);
            f.add_float(cmd.ClipRect.z);
            f.add_float(cmd.ClipRect.w);
            // The id alone would miss new pixels uploaded to the same texture, so its version goes
            // in as well.
            const auto texture = reinterpret_cast<std::uintptr_t>(cmd.TextureId);
            f.add(texture);
            f.add(textures.version_of(texture));
            f.add(cmd.VtxOffset);
            f.add(cmd.IdxOffset);
            f.add(cmd.ElemCount);
            // A callback is told apart by the addresses of its function and data.
            f.add(reinterpret_cast<std::uintptr_t>(cmd.UserCallback));
            f.add(reinterpret_cast<std::uintptr_t>(cmd.UserCallbackData));
        }
    }
    return f.value();
}

} // namespace tavirex::shell
