#pragma once
// A uniform grid over splash positions so that the splash director answers "the first splash closer than r"
// and "how many splashes closer than r" from the few cells around a point instead of walking every splash.
// Entries carry their registration number; within a cell they stay in that order, so the first hit of a
// plain walk over the registration list is the hit with the lowest number. Queries need r <= cellSize.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

class SplashGrid {
public:
    static constexpr float kCellSize = 1.25f;

    struct Entry {
        uint64_t seq;
        eng::Vec3 pos;
        eng::Ref<eng::Object> sprite;  // reads as gone once the splash is destroyed
    };

    void Insert(uint64_t seq, eng::Vec3 pos, eng::Ref<eng::Object> sprite);
    bool Remove(uint64_t seq, eng::Vec3 pos);
    void Clear() { cells_.clear(); }
    size_t size() const { return count_; }

    // The live entry with the lowest number whose squared 2D distance to p is below r2; null when none.
    const Entry* FirstWithin2D(eng::Vec2 p, float r2) const {
        const Entry* best = nullptr;
        ForCells(p, [&](const std::vector<Entry>& cell) {
            for (const Entry& e : cell) {
                if (best && e.seq >= best->seq) break;
                if ((e.pos.xy() - p).SqrLength() < r2 && e.sprite.get()) {
                    best = &e;
                    break;
                }
            }
        });
        return best;
    }
    // Live entries other than `self` at a 3D distance strictly below r from p.
    int CountWithin3D(eng::Vec3 p, float r, const eng::Object* self) const {
        int n = 0;
        ForCells(p.xy(), [&](const std::vector<Entry>& cell) {
            for (const Entry& e : cell)
                if ((e.pos - p).Length() < r) {
                    const eng::Object* o = e.sprite.get();
                    if (o && o != self) ++n;
                }
        });
        return n;
    }

private:
    static int64_t CellOf(float v);
    static uint64_t Key(int64_t cx, int64_t cy) {
        return (static_cast<uint64_t>(static_cast<uint32_t>(cx)) << 32) | static_cast<uint32_t>(cy);
    }
    template <class F>
    void ForCells(eng::Vec2 p, F&& f) const {
        const int64_t cx = CellOf(p.x), cy = CellOf(p.y);
        for (int64_t x = cx - 1; x <= cx + 1; ++x)
            for (int64_t y = cy - 1; y <= cy + 1; ++y) {
                auto it = cells_.find(Key(x, y));
                if (it != cells_.end()) f(it->second);
            }
    }
    std::unordered_map<uint64_t, std::vector<Entry>> cells_;
    size_t count_ = 0;
};
