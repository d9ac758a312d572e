#pragma once
// The banner part of the ads wrapper: on screen exactly while its last load succeeded; a failed load hides
// it and asks again 5 s later. It obeys the ads switch on every read.
#include <memory>
#include <string>
#include <vector>

class WrpBanner {
public:
    enum class PositionBanner { TOP = 0, BOTTON = 1 };

    WrpBanner(std::string idBanner, PositionBanner position, std::vector<std::string> idTestDevices);
    ~WrpBanner();
    WrpBanner(const WrpBanner&) = delete;
    WrpBanner& operator=(const WrpBanner&) = delete;

    static bool AdsOn();
    // AdsOn and loaded.
    bool IsShowing() const;
    // The strip's height in screen pixels; 0 when ads are off.
    float HeightInPixels() const;
    PositionBanner Position() const { return position; }
    // Hides and drops the banner for the rest of the run.
    void HideAndReset();

    void load();

private:
    void reload();
    void setShowingTrue();
    void setShowingFalse();

    bool bannerView = false;  // the network's banner exists (not off, not reset)
    std::vector<std::string> idTestDevices;
    bool isShowing = false;
    PositionBanner position;
    std::string idBanner;
    std::shared_ptr<WrpBanner*> self_;  // lets delayed reloads find out that the part is gone
};
