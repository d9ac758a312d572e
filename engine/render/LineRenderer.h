#pragma once
// A polyline drawn as a flat ribbon: positions in world space (or the object's space), widths and colours
// blended from start to end along its length, optionally closed into a loop.
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/Ribbon.h"

namespace eng {

class LineRenderer : public Renderer {
public:
    std::vector<Vec3> positions;
    bool useWorldSpace = true;
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    float widthMultiplier = 1;
    Color startColor = Color::White();
    Color endColor = Color::White();
    bool loop = false;

    int positionCount() const { return static_cast<int>(positions.size()); }
    void SetPositionCount(int n) { positions.resize(static_cast<size_t>(std::max(n, 0))); }
    void SetPosition(int i, Vec3 p);
    Vec3 GetPosition(int i) const;
    void SetWidth(float start, float end) { startWidth = start, endWidth = end; }
    void SetColors(Color start, Color end) { startColor = start, endColor = end; }

    void UpdateBounds() override;

protected:
    void Submit(SpriteBatch& batch, SortKey key) override;

private:
    std::vector<Ribbon::Point> points_;
    Ribbon ribbon_;
};

}  // namespace eng
