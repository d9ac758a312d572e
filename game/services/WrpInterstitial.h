#pragma once
// The interstitial part of the ads wrapper. Showing one that is not loaded does nothing; after a close or a
// failed load the next one is asked for 5 s later. Stops at once when ads are switched off.
#include <functional>
#include <memory>
#include <string>
#include <vector>

class WrpInterstitial {
public:
    WrpInterstitial(std::string idInter, std::vector<std::string> idTestDevices);
    ~WrpInterstitial();
    WrpInterstitial(const WrpInterstitial&) = delete;
    WrpInterstitial& operator=(const WrpInterstitial&) = delete;

    // Optional: runs on the main thread the frame after an interstitial closed.
    std::function<void()> OnClose;

    bool IsReady() const;
    void Show();

    void load();

private:
    void createInter();
    void loadAgain();
    void callCallbackCloseAds();

    std::vector<std::string> idTestDevices;
    bool interstitial = false;  // the network's interstitial object exists
    std::string idInter;
    std::shared_ptr<WrpInterstitial*> self_;
};
