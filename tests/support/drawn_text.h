#pragma once
// What a built frame really shows as text: every glyph quad of a draw list, found by its texture corners in
// the font atlas, with its place, colour, the clip rectangle it was drawn under and what lies behind it.

#include <imgui.h>
#include <imgui_internal.h>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace tavirex::test_support {

struct DrawnGlyph {
    char32_t code = 0;
    ImVec2 min;
    ImVec2 max;
    ImU32 colour = 0;
    ImVec4 clip;        // the draw command's clip rectangle
    ImU32 backdrop = 0; // what the fills drawn before it show under its centre (0: no opaque fill there)
    // With no opaque fill under it, the translucent ones drawn before it (lay them over what is behind the
    // draw list: the window it sits in).
    std::vector<ImU32> tints;
    // An opaque fill drawn after it hides its centre: the text runs under a button or a box beside it.
    bool covered = false;
};

namespace detail {

// An untextured triangle of one colour: what glyphs stand on.
struct Fill {
    ImVec2 a, b, c;
    ImU32 colour;
    ImVec4 clip; // its draw command's clip rectangle
    bool shows(ImVec2 p) const { return p.x >= clip.x && p.x < clip.z && p.y >= clip.y && p.y < clip.w; }
    bool contains(ImVec2 p) const {
        const auto side = [](ImVec2 u, ImVec2 v, ImVec2 w) {
            return (v.x - u.x) * (w.y - u.y) - (v.y - u.y) * (w.x - u.x);
        };
        const float d1 = side(a, b, p), d2 = side(b, c, p), d3 = side(c, a, p);
        const bool neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
        return !(neg && pos);
    }
};

// `top` (straight alpha) over the opaque `below`.
inline ImU32 over(ImU32 top, ImU32 below) {
    const float a = static_cast<float>((top >> IM_COL32_A_SHIFT) & 0xFF) / 255.0f;
    const auto mix = [a, top, below](int shift) {
        const float t = static_cast<float>((top >> shift) & 0xFF),
                    b = static_cast<float>((below >> shift) & 0xFF);
        return static_cast<ImU32>(t * a + b * (1 - a) + 0.5f) << shift;
    };
    return mix(IM_COL32_R_SHIFT) | mix(IM_COL32_G_SHIFT) | mix(IM_COL32_B_SHIFT) |
           (0xFFu << IM_COL32_A_SHIFT);
}

// What the fills drawn so far show at `p`: the last opaque one, with the translucent ones after it laid over
// (0 when no opaque fill is under `p`).
inline ImU32 seen_at(const std::vector<Fill>& fills, ImVec2 p) {
    std::size_t k = fills.size();
    while (k > 0 && !((fills[k - 1].colour >> IM_COL32_A_SHIFT) == 0xFF && fills[k - 1].contains(p)))
        --k;
    if (k == 0) return 0;
    ImU32 colour = fills[k - 1].colour;
    for (std::size_t i = k; i < fills.size(); ++i)
        if (fills[i].contains(p)) colour = over(fills[i].colour, colour);
    return colour;
}

// Walks the triangles of `list`, handing each fill and each glyph-textured triangle pair to the callers.
template <class OnFill, class OnTextured>
void walk_triangles(const ImDrawList& list, const ImFontAtlas& atlas, OnFill on_fill,
                    OnTextured on_textured) {
    const ImVec2 white = atlas.TexUvWhitePixel;
    for (const ImDrawCmd& cmd : list.CmdBuffer) {
        if (cmd.UserCallback != nullptr) continue;
        for (unsigned i = 0; i + 2 < cmd.ElemCount; i += 3) {
            const unsigned base = cmd.IdxOffset + i;
            const ImDrawVert& a = list.VtxBuffer[cmd.VtxOffset + list.IdxBuffer[base]];
            const ImDrawVert& b = list.VtxBuffer[cmd.VtxOffset + list.IdxBuffer[base + 1]];
            const ImDrawVert& c = list.VtxBuffer[cmd.VtxOffset + list.IdxBuffer[base + 2]];
            const bool untextured = a.uv.x == white.x && a.uv.y == white.y && b.uv.x == white.x &&
                                    b.uv.y == white.y && c.uv.x == white.x && c.uv.y == white.y;
            if (untextured) {
                if ((a.col >> IM_COL32_A_SHIFT) != 0 && a.col == b.col && b.col == c.col)
                    on_fill(Fill{a.pos, b.pos, c.pos, a.col, cmd.ClipRect});
                continue;
            }
            if (on_textured(a, c, cmd)) i += 3; // a glyph's second triangle
        }
    }
}

} // namespace detail

// The glyph quads of `list`, in drawing order. A quad is recognised when its vertices carry exactly the
// texture corners of one of the atlas's glyphs (a missing character is drawn as the font's fallback, "?").
inline std::vector<DrawnGlyph> drawn_glyphs(const ImDrawList& list, const ImFontAtlas& atlas) {
    using Corners = std::tuple<float, float, float, float>;
    std::map<Corners, char32_t> by_corners;
    for (const ImFont* font : atlas.Fonts)
        for (const ImFontGlyph& g : font->Glyphs)
            if (g.Visible)
                by_corners.emplace(Corners{g.U0, g.V0, g.U1, g.V1}, static_cast<char32_t>(g.Codepoint));
    std::vector<detail::Fill> fills;
    std::vector<DrawnGlyph> out;
    std::vector<std::size_t> fills_before; // per glyph, how many fills were drawn before it
    detail::walk_triangles(
        list, atlas, [&](const detail::Fill& f) { fills.push_back(f); },
        [&](const ImDrawVert& a, const ImDrawVert& c, const ImDrawCmd& cmd) {
            const auto found = by_corners.find(Corners{a.uv.x, a.uv.y, c.uv.x, c.uv.y});
            if (found == by_corners.end()) return false;
            const ImVec2 centre((a.pos.x + c.pos.x) / 2, (a.pos.y + c.pos.y) / 2);
            DrawnGlyph g{
                found->second, a.pos, c.pos, a.col, cmd.ClipRect, detail::seen_at(fills, centre), {}};
            if (g.backdrop == 0)
                for (const detail::Fill& f : fills)
                    if (f.contains(centre)) g.tints.push_back(f.colour);
            out.push_back(std::move(g));
            fills_before.push_back(fills.size());
            return true;
        });
    for (std::size_t i = 0; i < out.size(); ++i) {
        DrawnGlyph& g = out[i];
        const ImVec2 centre((g.min.x + g.max.x) / 2, (g.min.y + g.max.y) / 2);
        for (std::size_t k = fills_before[i]; k < fills.size() && !g.covered; ++k)
            g.covered = (fills[k].colour >> IM_COL32_A_SHIFT) == 0xFF && fills[k].shows(centre) &&
                        fills[k].contains(centre);
    }
    return out;
}

// What the fills of `list` show at `p` (0: no opaque fill there): what a text drawn by a window inside this
// one (a scroll area without a fill of its own) stands on.
inline ImU32 backdrop_at(const ImDrawList& list, const ImFontAtlas& atlas, ImVec2 p) {
    std::vector<detail::Fill> fills;
    detail::walk_triangles(
        list, atlas, [&](const detail::Fill& f) { fills.push_back(f); },
        [](const ImDrawVert&, const ImDrawVert&, const ImDrawCmd&) { return false; });
    return detail::seen_at(fills, p);
}

// The glyphs' characters as UTF-8, in drawing order (spaces are not drawn, so none appear).
inline std::string glyph_text(const std::vector<DrawnGlyph>& glyphs) {
    std::string out;
    for (const DrawnGlyph& g : glyphs) {
        char buffer[8] = {};
        ImTextCharToUtf8(buffer, static_cast<unsigned int>(g.code));
        out += buffer;
    }
    return out;
}

// `text` without its spaces, to compare with glyph_text.
inline std::string without_spaces(std::string_view text) {
    std::string out;
    for (char c : text)
        if (c != ' ' && c != '\n') out.push_back(c);
    return out;
}

} // namespace tavirex::test_support
