#pragma once
// A fading ribbon behind a moving object: it keeps the object's past positions (a new one each time it has
// moved minVertexDistance) for `time` seconds of game time. A point's width and colour go from start to end
// as it ages, so the tail fades out where its points expire. The head follows the object every frame.
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/Ribbon.h"

namespace eng {

class TrailRenderer : public Renderer {
public:
    TrailRenderer() { needsAdvance_ = true; }

    float time = 5;
    float startWidth = 1;
    float endWidth = 0;
    float widthMultiplier = 1;
    Color startColor = Color::White();
    Color endColor = Color::Clear();
    float minVertexDistance = 0.1f;
    bool emitting = true;

    // Forgets every point (after a teleport, so no streak joins the old and new places).
    void Clear();
    int positionCount() const { return static_cast<int>(points_.size()); }

    void OnEnable() override;
    void UpdateBounds() override;

protected:
    void Advance(double gameTime) override;
    void Submit(SpriteBatch& batch, SortKey key) override;

private:
    struct Sample {
        Vec2 position;
        double born;
    };
    std::vector<Sample> points_;  // oldest first
    std::vector<Ribbon::Point> ribbonPoints_;
    Ribbon ribbon_;
    double now_ = 0;
};

}  // namespace eng
