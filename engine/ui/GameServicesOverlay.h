#pragma once
// Draws the game services' own screens over the game, as a phone would: the leaderboard with the stored best
// scores, or the achievements with the unlocked ones. Names come from the publisher settings' ids where
// known ("achievement_4_levels_completed" for its id), otherwise the id is shown. A close button named
// "btn_services_close" ends it; the panel takes every pointer while it is open.
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/World.h"

namespace eng {

class GameServicesStore;
class Object;
class Text;

class GameServicesOverlay : public WorldSystem {
public:
    static constexpr const char* kCloseButtonName = "btn_services_close";

    GameServicesOverlay(World& world, GameServicesStore& store);
    int order() const override { return 91; }
    void OnRender(World&) override { Sync(); }
    void Sync();

    bool Shown() const;
    // What the panel lists now (tests).
    const std::string& Listing() const { return listing_; }

    // The settings key whose value is `id` under "game_services.<platform>", or the id itself.
    static std::string NameOf(const std::string& id);

private:
    void Build();
    std::string MakeListing() const;

    World& world_;
    GameServicesStore& store_;
    Ref<Object> root_;
    Ref<Text> title_, body_;
    std::string listing_;
    bool listed_ = false;
    int listedScreen_ = 0;
    std::string listedBoard_;
};

}  // namespace eng
