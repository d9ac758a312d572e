/*
 * Owns the ads, remote config, game services and Game Center wrappers behind a single instance.
 * Create builds them all together with the ad ids of the running platform, and callers then reach
 * them through Instance(). The ads switch is kept in GD, not in the instance. The store address
 * and the sharing calls choose by platform and do nothing, or return an empty string, where there
 * is no support.
 */
#include "game/services/SDKs.h"

#include "engine/core/Log.h"
#include "engine/platform/AndroidBridge.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Settings.h"
#include "game/persistence/GD.h"

std::unique_ptr<SDKs> SDKs::instance;

WrpRemoteConfig::DefaultTable SDKs::DefaultValues() {
    // Built while the instance is being constructed, so url_instagram takes the setting as it is
    // at that moment. The settings must be loaded before Create.
    return {
        {"amt_stars_to_skip_level", int32_t{22}},
        {"amt_stars_to_open_item", int32_t{25}},
        {"mult_of_sessions_for_inter_ads", int32_t{3}},
        {"amt_stars_for_time_gift", int32_t{10}},
        {"myads_data", std::string("[]")},
        {"myads_enabled", false},
        {"enable_instagram", true},
        {"enable_reward_ad", true},
        {"dt_enabling_reward_button", 3.0f},
        {"mult_of_sessions_for_reward_ad", int32_t{2}},
        {"url_instagram", eng::Settings::Instance().GetString("social.instagram_url")},
    };
}

SDKs::SDKs() {
    auto& s = eng::Settings::Instance();
    if (eng::Platform::IsAndroid()) {
        eng::Log::Info("SDKs: init ads for Android");
        ads_ = std::make_unique<WrpAds>(s.GetString("ads.android.app_id"),
                                        s.GetString("ads.android.interstitial"),
                                        s.GetString("ads.android.banner"),
                                        s.GetString("ads.android.rewarded"), std::vector<std::string>{});
    } else if (eng::Platform::IsIOS()) {
        eng::Log::Info("SDKs: init ads for iOS");
        // The empty third argument is the banner id: iOS is given none.
        ads_ = std::make_unique<WrpAds>(s.GetString("ads.ios.app_id"), s.GetString("ads.ios.interstitial"),
                                        "", s.GetString("ads.ios.rewarded"), std::vector<std::string>{});
    } else {
        // Other platforms still get an ads object, with empty ids, so ads_ is never null after
        // construction and AdsHide can use it without a test.
        ads_ = std::make_unique<WrpAds>("", "", "", "", std::vector<std::string>{});
    }
    remoteConfig_ = std::make_unique<WrpRemoteConfig>(DefaultValues());
    gameServices_ = std::make_unique<WrpGameServices>();
    gameCenter_ = std::make_unique<WrpGameCenter>();
}

// Returns true only for the call that made the instance; later calls keep the existing wrappers
// and their state.
bool SDKs::Create() {
    if (instance) return false;
    instance.reset(new SDKs());
    return true;
}

void SDKs::ResetForTests() {
    instance.reset();
}

bool SDKs::AdsOn() {
    return GD::Instance().ads_on;
}

void SDKs::AdsOn(bool on) {
    GD& gd = GD::Instance();
    gd.ads_on = on;
    // Saved at once, so the choice does not wait for some later save of the game data.
    gd.Save();
}

void SDKs::AdsHide() {
    // The banner may be absent, so it is tested first.
    if (WrpBanner* b = ads_->Banner()) b->HideAndReset();
}

std::string SDKs::UrlApp() {
    if (eng::Platform::IsAndroid()) return eng::Settings::Instance().GetString("store.android_url");
    if (eng::Platform::IsIOS()) return eng::Settings::Instance().GetString("store.ios_url");
    return "";
}

bool SDKs::IsPlayServicesAvailable() {
    if (!eng::Platform::IsAndroid()) return false;
    // Only the success code counts as available; any other result gives false.
    return eng::AndroidBridge::Instance().IsGooglePlayServicesAvailable() == eng::AndroidBridge::kSuccess;
}

void SDKs::ShareText(const std::string& text) {
    if (!eng::Platform::IsAndroid()) return;
    auto& bridge = eng::AndroidBridge::Instance();
    auto intent = bridge.NewIntent();
    intent.SetAction(eng::AndroidBridge::kActionSend)
        .SetType("text/plain")
        .PutExtra(eng::AndroidBridge::kExtraSubject, "SUBJECT")
        .PutExtra(eng::AndroidBridge::kExtraText, text);
    bridge.StartActivity(intent);
}

void SDKs::ShareImage(const std::string& fileName, const std::string& subject, const std::string& text,
                      const std::string& link) {
    if (!eng::Platform::IsAndroid()) return;
    // The name is resolved before the intent is built, so a file outside the data folder is
    // refused and never reaches another app.
    auto path = eng::DataFolder::PathOf(fileName);
    if (!path) {
        eng::Log::Warning("share: refusing a file outside the data folder: " + fileName);
        return;
    }
    auto& bridge = eng::AndroidBridge::Instance();
    auto intent = bridge.NewIntent();
    intent.SetAction(eng::AndroidBridge::kActionSend);
    std::string uri = bridge.ParseUri("file://" + path->string());
    // Text and link are joined with nothing between them, so the caller supplies any space. The
    // type is image/jpeg whatever the file's extension.
    intent.PutExtra(eng::AndroidBridge::kExtraStream, uri)
        .PutExtra(eng::AndroidBridge::kExtraText, text + link)
        .PutExtra(eng::AndroidBridge::kExtraSubject, subject)
        .SetType("image/jpeg");
    bridge.StartActivity(intent);
}
