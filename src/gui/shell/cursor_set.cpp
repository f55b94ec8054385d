/*
 * Builds SDL's system cursors once and keeps them in a table indexed by ImGuiMouseCursor value.
 * show() picks from that table and remembers the last value asked for, so repeating a shape makes
 * no SDL call; the destructor frees what was created.
 */
#include "gui/shell/cursor_set.h"

#include <imgui.h>

namespace tavirex::shell {

CursorSet::CursorSet() {
    // ImGui's enum values index the table directly, so a shape added or removed by ImGui must stop
    // the build here.
    static_assert(ImGuiMouseCursor_COUNT == kCount);
    cursors_[ImGuiMouseCursor_Arrow] = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    cursors_[ImGuiMouseCursor_TextInput] = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_IBEAM);
    cursors_[ImGuiMouseCursor_ResizeAll] = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_SIZEALL);
    cursors_[ImGuiMouseCursor_ResizeNS] = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_SIZENS);
    cursors_[ImGuiMouseCursor_ResizeEW] = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_SIZEWE);
    cursors_[ImGuiMouseCursor_ResizeNESW] = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_SIZENESW);
    cursors_[ImGuiMouseCursor_ResizeNWSE] = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_SIZENWSE);
    cursors_[ImGuiMouseCursor_Hand] = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
    cursors_[ImGuiMouseCursor_NotAllowed] = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_NO);
}

CursorSet::~CursorSet() {
    for (SDL_Cursor* c : cursors_) {
        if (c) SDL_FreeCursor(c);
    }
}

void CursorSet::show(int imgui_cursor) {
    if (imgui_cursor == current_) return;
    current_ = imgui_cursor;
    // ImGuiMouseCursor_None is -1 and lands here. current_ starts at -2, so even a first request
    // for None gets past the check above.
    if (imgui_cursor < 0 || imgui_cursor >= kCount) {
        SDL_ShowCursor(SDL_DISABLE);
        return;
    }
    // SDL returns null for a cursor it cannot create; the arrow then stands in.
    SDL_Cursor* c = cursors_[imgui_cursor] ? cursors_[imgui_cursor] : cursors_[ImGuiMouseCursor_Arrow];
    if (c) SDL_SetCursor(c);
    SDL_ShowCursor(SDL_ENABLE);
}

} // namespace tavirex::shell
