#include "gui/shell/painter/soft_damage.h"

#include "gui/shell/painter/soft_primitives.h"

#include <algorithm>
#include <cstring>
#include <imgui.h>

namespace tavirex::shell {

namespace {

using namespace soft;

// Order matters (blending is not commutative), so each value is folded into what came before.
std::uint64_t fold(std::uint64_t h, std::uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    return h * 0xFF51AFD7ED558CCDull;
}

std::uint64_t fold_bytes(std::uint64_t h, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes + i, 8);
        h = fold(h, word);
    }
    std::uint64_t tail = 0;
    std::memcpy(&tail, bytes + i, size - i);
    return fold(h, tail ^ size);
}

// The prints of a run of vertices, one lane for each of a vertex's three words: each step is a bijection of
// its lane, so any one changed word changes the run's print, and the three chains of multiplications do not
// wait on one another.
struct VertexLanes {
    std::uint64_t position = 0x243F6A8885A308D3ull, uv = 0x13198A2E03707344ull,
                  colour = 0xA4093822299F31D0ull;

    void add(const ImDrawVert& v) {
        constexpr std::uint64_t k = 0x9E3779B97F4A7C15ull;
        std::uint64_t p = 0, t = 0;
        std::memcpy(&p, &v.pos, sizeof p);
        std::memcpy(&t, &v.uv, sizeof t);
        position = (position ^ p) * k;
        uv = (uv ^ t) * k;
        colour = (colour ^ v.col) * k;
    }
    std::uint64_t folded_into(std::uint64_t h) const { return fold(fold(fold(h, position), uv), colour); }
};

class Fingerprinter {
  public:
    Fingerprinter(SoftTiles& tiles) : tiles_(tiles) {}

    void add(const SoftRegion& region, std::uint64_t value) {
        const SoftRegion r = intersect(region, {0, 0, tiles_.width, tiles_.height});
        if (r.empty()) return;
        const int tx0 = r.x0 / SoftTiles::kTileWidth, tx1 = (r.x1 - 1) / SoftTiles::kTileWidth;
        const int ty0 = r.y0 / SoftTiles::kTileHeight, ty1 = (r.y1 - 1) / SoftTiles::kTileHeight;
        for (int ty = ty0; ty <= ty1; ++ty) {
            std::uint64_t* row = tiles_.prints.data() + static_cast<std::size_t>(ty) * tiles_.columns;
            for (int tx = tx0; tx <= tx1; ++tx)
                row[tx] = fold(row[tx], value);
        }
    }

  private:
    SoftTiles& tiles_;
};

// Something drawn by the caller's own code: it may touch any pixel and is never the same twice.
std::uint64_t callback_print() {
    static std::uint64_t counter = 0;
    return fold(0xC0FFEEull, ++counter);
}

// Triangles are taken sixteen at a time: the group's print goes to every tile its vertices' box reaches. A
// change anywhere in the group redraws that box, which stays small because ImGui writes neighbouring
// triangles one after another; the walk costs a fraction of one per triangle.
constexpr std::size_t kGroupIndices = 48;

// The vertices' box in target pixels; where a bound is not drawable, anything may have changed: all of it.
SoftRegion box_of(const VertexBox& v, const ImDrawData& data, int width, int height) {
    const ImVec2 o = data.DisplayPos, s = data.FramebufferScale;
    const float x0 = (v.min_x - o.x) * s.x, y0 = (v.min_y - o.y) * s.y;
    const float x1 = (v.max_x - o.x) * s.x, y1 = (v.max_y - o.y) * s.y;
    const SoftRegion box =
        pixel_bounds(std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1));
    return box.empty() ? SoftRegion{0, 0, width, height} : box;
}

// The print of indices [from, to) of a command and the box of their vertices (empty when none).
struct Run {
    std::uint64_t print;
    VertexBox box;
};

Run run_of(std::uint64_t command, const ImDrawList& list, const ImDrawCmd& cmd, std::size_t from,
           std::size_t to) {
    const ImDrawVert* vertices = list.VtxBuffer.Data;
    const auto vertex_count = static_cast<std::size_t>(list.VtxBuffer.Size);
    const ImDrawIdx* indices = list.IdxBuffer.Data + cmd.IdxOffset;
    Run run{command, {}};
    VertexLanes lanes;
    for (std::size_t i = from; i < to; ++i) {
        const std::size_t at = static_cast<std::size_t>(indices[i]) + cmd.VtxOffset;
        if (at >= vertex_count) {
            run.print = fold(run.print, ~std::uint64_t{0} - i); // drawn as nothing, but a change all the same
            continue;
        }
        const ImDrawVert& v = vertices[at];
        lanes.add(v);
        run.box.add(v.pos);
    }
    run.print = lanes.folded_into(run.print);
    return run;
}

// A group spanning more than this is printed triangle by triangle: a change in one glyph of a line of text
// (a meter's readout) then redraws that glyph's tiles, not the line's.
constexpr int kGroupReach = 2 * SoftTiles::kTileWidth;

void fingerprint_command(Fingerprinter& prints, const ImDrawData& data, const ImDrawList& list,
                         const ImDrawCmd& cmd, SoftImageLookup images, int width, int height) {
    const SoftRegion clip = scissor_of(cmd, data, width, height);
    if (clip.empty()) return;
    const SoftImage* image = images(cmd.GetTexID());
    std::uint64_t command = fold(reinterpret_cast<std::uintptr_t>(image), image ? image->version : 0);
    command = fold_bytes(command, &clip, sizeof clip);
    std::size_t count = command_index_count(list, cmd);
    count -= count % 3;
    const auto box = [&](const Run& r) { return intersect(box_of(r.box, data, width, height), clip); };
    for (std::size_t start = 0; start < count; start += kGroupIndices) {
        const std::size_t end = std::min(count, start + kGroupIndices);
        const Run group = run_of(command, list, cmd, start, end);
        if (group.box.empty()) continue; // no vertex: nothing drawn
        const SoftRegion group_box = box(group);
        if (group_box.x1 - group_box.x0 <= kGroupReach && group_box.y1 - group_box.y0 <= kGroupReach) {
            prints.add(group_box, fold(group.print, start));
            continue;
        }
        for (std::size_t i = start; i < end; i += 3) {
            const Run triangle = run_of(command, list, cmd, i, i + 3);
            if (!triangle.box.empty()) prints.add(box(triangle), fold(triangle.print, i));
        }
    }
}

SoftRegion bounds(const SoftRegion& a, const SoftRegion& b) {
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

// Merges the two regions whose bounding box adds the least area, until at most `max_regions` are left.
void merge_down(std::vector<SoftRegion>& regions, std::size_t max_regions) {
    while (regions.size() > std::max<std::size_t>(max_regions, 1)) {
        std::size_t best_a = 0, best_b = 1;
        long long best_waste = -1;
        for (std::size_t a = 0; a < regions.size(); ++a)
            for (std::size_t b = a + 1; b < regions.size(); ++b) {
                const long long waste =
                    area(bounds(regions[a], regions[b])) - area(regions[a]) - area(regions[b]);
                if (best_waste < 0 || waste < best_waste) {
                    best_waste = waste;
                    best_a = a;
                    best_b = b;
                }
            }
        regions[best_a] = bounds(regions[best_a], regions[best_b]);
        regions.erase(regions.begin() + static_cast<std::ptrdiff_t>(best_b));
    }
}

} // namespace

SoftTiles soft_fingerprint(int width, int height, const ImDrawData& data, const float clear_rgba[4],
                           SoftImageLookup images) {
    SoftTiles tiles;
    tiles.width = std::max(width, 0);
    tiles.height = std::max(height, 0);
    tiles.columns = (tiles.width + SoftTiles::kTileWidth - 1) / SoftTiles::kTileWidth;
    tiles.rows = (tiles.height + SoftTiles::kTileHeight - 1) / SoftTiles::kTileHeight;
    std::uint64_t base = fold_bytes(0, clear_rgba, 4 * sizeof(float));
    base = fold_bytes(base, &data.DisplayPos, sizeof data.DisplayPos);
    base = fold_bytes(base, &data.FramebufferScale, sizeof data.FramebufferScale);
    tiles.prints.assign(static_cast<std::size_t>(tiles.columns) * tiles.rows, base);
    Fingerprinter prints(tiles);
    for (int n = 0; n < data.CmdListsCount; ++n) {
        const ImDrawList& list = *data.CmdLists[n];
        for (const ImDrawCmd& cmd : list.CmdBuffer) {
            if (cmd.UserCallback != nullptr) {
                if (cmd.UserCallback != ImDrawCallback_ResetRenderState)
                    prints.add({0, 0, tiles.width, tiles.height}, callback_print());
                continue;
            }
            fingerprint_command(prints, data, list, cmd, images, tiles.width, tiles.height);
        }
    }
    return tiles;
}

std::vector<SoftRegion> damaged_regions(const SoftTiles& before, const SoftTiles& now,
                                        std::size_t max_regions) {
    if (before.width != now.width || before.height != now.height || before.prints.size() != now.prints.size())
        return {{0, 0, now.width, now.height}};
    // Runs of changed tiles along each tile row, then runs of rows with the same run stacked.
    std::vector<SoftRegion> regions;
    std::vector<SoftRegion> open; // the runs of the row above, still growing downwards
    for (int ty = 0; ty < now.rows; ++ty) {
        std::vector<SoftRegion> row_runs;
        const std::size_t first = static_cast<std::size_t>(ty) * now.columns;
        for (int tx = 0; tx < now.columns;) {
            if (before.prints[first + tx] == now.prints[first + tx]) {
                ++tx;
                continue;
            }
            int end = tx;
            while (end < now.columns && before.prints[first + end] != now.prints[first + end])
                ++end;
            row_runs.push_back({tx * SoftTiles::kTileWidth, ty * SoftTiles::kTileHeight,
                                std::min(end * SoftTiles::kTileWidth, now.width),
                                std::min((ty + 1) * SoftTiles::kTileHeight, now.height)});
            tx = end;
        }
        std::vector<SoftRegion> next;
        for (SoftRegion& run : row_runs) {
            auto above = std::find_if(open.begin(), open.end(),
                                      [&](const SoftRegion& o) { return o.x0 == run.x0 && o.x1 == run.x1; });
            if (above != open.end()) {
                run.y0 = above->y0;
                open.erase(above);
            }
            next.push_back(run);
        }
        regions.insert(regions.end(), open.begin(), open.end()); // runs that stopped growing
        open = std::move(next);
    }
    regions.insert(regions.end(), open.begin(), open.end());
    merge_down(regions, max_regions);
    return regions;
}

} // namespace tavirex::shell
