#pragma once
// Owns every paint splash of a level: a hit reuses a splash closer than 0.685 or places a new one sized by
// the impact, with a faint glow (at most one per 4.7 units), an ink blot, and on hard hits a paint spray and
// a splat. Off-screen splashes in crowded spots are cleared a few at a time.
//
// Splashes are found through a grid (SplashGrid) that answers exactly as a walk over `splashes` in order
// would. Splash nodes at the scene root never move, so they live in the grid; splashes riding on a moving
// block (or placed by hand under some parent) are few and are walked with their current positions.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/data/ComponentRegistry.h"
#include "game/paint/SplashGrid.h"
#include "game/paint/SplashSurface.h"

class Spash;

class SplashDirector : public eng::Component {
public:
    eng::TemplateRef prefab_splashe_1;
    eng::TemplateRef prefab_splashe_2;
    eng::TemplateRef prefab_splashe_3;
    eng::TemplateRef prefab_splashe_particles;
    eng::TemplateRef prefab_ps_blot;
    eng::TemplateRef prefab_splashGenerator;
    eng::TemplateRef prefab_lightBack;
    eng::TemplateRef prefab_pc;

    std::vector<eng::Ref<eng::Object>> splashes;
    std::vector<eng::Ref<eng::Object>> backLights;

    static constexpr float kReuseDistanceSqr = 0.469225f;  // 0.685 squared
    static constexpr float kGlowSpacing = 4.7f;
    static constexpr float kCrowdRadius = 1.0f;

    // The level's director (the one awake most recently), or null.
    static SplashDirector* Current();

    // Every paint hit: pos in the world, the impact vector (its length is the strength), the block hit.
    virtual void AddSplash(eng::Vec2 pos, eng::Color color, eng::Vec2 normal, SplashSurface* block,
                           bool allowCreateGenerator);
    // Where the splash nodes (each splash's parent) are, in list order.
    std::vector<eng::Vec2> SplashNodePositions() const;
    // Places a splash or reuses a close one; the colour now on the wall there.
    eng::Color CreateSplash(eng::Vec2 pos, eng::Color color, eng::Vec2 normal, SplashSurface* block);
    void CreateSplashGenerator(eng::Vec2 pos, eng::Color color, eng::Vec2 normal);
    void CreateBlotPS(eng::Vec2 pos, eng::Color color);
    std::vector<eng::Ref<eng::Object>>& GetSplashes() { return splashes; }
    void RemoveSplash(Spash* splash);
    int _GetAmountOfCloseSplashes(eng::Object& go_splash, float r) const;

    // The first registered splash whose node lies closer than 0.685 to pos, or null; and the same answer
    // found by walking the list (tests and benchmarks compare the two).
    eng::Object* FindReusable(eng::Vec2 pos) const;
    eng::Object* FindReusableByWalk(eng::Vec2 pos) const;
    int CountCloseByWalk(eng::Object& go_splash, float r) const;

    // Adds a splash sprite object (its parent is its node) to the list and the index.
    void RegisterSplash(eng::Object& sprite);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    struct Slot {
        uint64_t seq;
        bool inGrid;
        eng::Vec3 gridPos;  // where it sits in the grid
    };
    struct Loose {
        uint64_t seq;
        eng::Ref<eng::Object> sprite;
    };
    eng::Routine _ClearMinorSplashes();
    void EraseAt(size_t i);
    size_t IndexOf(const eng::Object* o) const;

    std::vector<Slot> slots_;   // parallel to `splashes`
    std::vector<Loose> loose_;  // entries outside the grid, in list order
    SplashGrid grid_;
    uint64_t nextSeq_ = 1;
};
