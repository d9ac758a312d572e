#pragma once
// House ads: the game's own ads (a picture, a caption, a link), listed by the remote configuration and kept
// in the save data with two flags each (picture downloaded, clicked). Each picture is downloaded once into
// the data folder's "ads" folder; an ad is picked at random with a per-ad likeliness. Lives on a persistent
// object, so downloads outlive screen changes.
//
// Remote data is outside input: an id becomes a file name only if it matches [A-Za-z0-9_-]{1,64}; a picture
// must arrive within a time limit and fit a byte cap and a pixel cap.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Signal.h"
#include "engine/platform/Downloader.h"
#include "engine/render/Sprite.h"
#include "game/persistence/SerializableDictionary.h"
#include "game/promo/AdUnitData.h"

class MyAds : public eng::Component {
public:
    using MyAdsData = Kiv::SerializableDictionary<std::string, AdUnit>;
    // What a window gets to show.
    struct WrpAdUnit {
        AdUnitData data;
        // The picture as a sprite (100 pixels per unit), registered in the sprite library under its name.
        std::shared_ptr<const eng::Sprite> Img() const;
    };

    static constexpr const char* NAME_FOLDER = "ads";

    MyAdsData data;

    inline static eng::Ref<MyAds> instance;
    static MyAds* Instance() { return instance.get(); }

    // Whether the id may name a file: [A-Za-z0-9_-]{1,64}.
    static bool IsSafeId(const std::string& id);
    static std::filesystem::path fullPathFolderForImage();
    static std::filesystem::path fullPathToImage(const std::string& id_ad_unit);

    virtual std::optional<std::vector<AdUnitData>> dataFromServer() const;
    virtual MyAdsData dataFromStorage() const;
    virtual void saveDataToStorage();

    std::optional<WrpAdUnit> GetAdData();
    void SetClicked(const std::string& id_ad_unit);
    void UpdateAds();

    void checkFirstOpening();
    void updateData();
    void download();
    void downloadImage(const std::string& id_ad_unit);

    // Downloads under way (tests and the inspector).
    int DownloadsPending() const { return downloader_ ? downloader_->Pending() : 0; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    static bool Enabled();
    void OnImage(const std::string& id, const eng::HttpResult& r);
    void StartIfEnabled();
    std::unique_ptr<eng::Downloader> downloader_;
    eng::Subscription remoteActivated_;
    bool started_ = false;
    std::set<std::string> downloading_;
};
