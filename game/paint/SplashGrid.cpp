/*
 * Files splash entries under the cell of their position and takes them out again. Remove searches
 * a single cell, so it needs the position that was given to Insert.
 */
#include "game/paint/SplashGrid.h"

#include <algorithm>
#include <cmath>

int64_t SplashGrid::CellOf(float v) {
    // Rounds down rather than toward zero: -0.5 / 1.25 = -0.4 belongs to cell -1, where a bare
    // cast would give 0.
    return static_cast<int64_t>(std::floor(v / kCellSize));
}

void SplashGrid::Insert(uint64_t seq, eng::Vec3 pos, eng::Ref<eng::Object> sprite) {
    auto& cell = cells_[Key(CellOf(pos.x), CellOf(pos.y))];
    // Numbers only grow, so appending keeps the cell in registration order.
    cell.push_back({seq, pos, std::move(sprite)});
    ++count_;
}

bool SplashGrid::Remove(uint64_t seq, eng::Vec3 pos) {
    auto it = cells_.find(Key(CellOf(pos.x), CellOf(pos.y)));
    if (it == cells_.end()) return false;
    auto& cell = it->second;
    auto e = std::find_if(cell.begin(), cell.end(), [seq](const Entry& x) { return x.seq == seq; });
    if (e == cell.end()) return false;
    cell.erase(e);
    if (cell.empty()) cells_.erase(it);
    --count_;
    return true;
}
