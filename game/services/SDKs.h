#pragma once
// The game's one door to the outside services: ads, remote configuration with analytics, game services,
// sharing. Created once during start-up and kept to the end of the process.
#include <memory>
#include <string>

#include "game/services/WrpAds.h"
#include "game/services/WrpGameCenter.h"
#include "game/services/WrpGameServices.h"
#include "game/services/WrpRemoteConfig.h"

class SDKs {
public:
    // Creates the facade when none exists; true when this call created it.
    static bool Create();
    // The facade, or nullptr before Create.
    static SDKs* Instance() { return instance.get(); }

    WrpAds& ads() { return *ads_; }
    WrpRemoteConfig& remoteConfig() { return *remoteConfig_; }
    WrpGameServices& gameServices() { return *gameServices_; }
    WrpGameCenter& gameCenter() { return *gameCenter_; }
    void ads(std::unique_ptr<WrpAds> v) { ads_ = std::move(v); }
    void remoteConfig(std::unique_ptr<WrpRemoteConfig> v) { remoteConfig_ = std::move(v); }
    void gameServices(std::unique_ptr<WrpGameServices> v) { gameServices_ = std::move(v); }
    void gameCenter(std::unique_ptr<WrpGameCenter> v) { gameCenter_ = std::move(v); }

    // The save-data flag ads_on; writing stores and saves it at once.
    static bool AdsOn();
    static void AdsOn(bool on);
    void AdsHide();
    // The game's page in the platform's store; empty on other platforms.
    static std::string UrlApp();
    // Android with Play services available; asked anew at every call.
    static bool IsPlayServicesAvailable();

    // Android only: a plain-text send intent.
    void ShareText(const std::string& text);
    // Android only: an image from the data folder.
    void ShareImage(const std::string& fileName, const std::string& subject, const std::string& text,
                    const std::string& link);

    // The built-in remote defaults, in insertion order.
    static WrpRemoteConfig::DefaultTable DefaultValues();

    // Tests only: forgets the facade (and waits for its fetch).
    static void ResetForTests();

private:
    SDKs();

    static std::unique_ptr<SDKs> instance;
    std::unique_ptr<WrpAds> ads_;
    std::unique_ptr<WrpRemoteConfig> remoteConfig_;
    std::unique_ptr<WrpGameServices> gameServices_;
    std::unique_ptr<WrpGameCenter> gameCenter_;
};
