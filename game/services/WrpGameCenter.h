#pragma once
// Game Center (iOS): inert; the player is never signed in and nothing is reported.
#include <cstdint>
#include <string>

class WrpGameCenter {
public:
    void LogIn() {}
    bool IsLoggedIn() const { return false; }
    void ShowAllLeaderboards() {}
    void ShowLeaderboard(const std::string&) {}
    void SubmitLeaderboard(int64_t, const std::string&) {}
    void ShowAchievements() {}
    void UnlockAchievement(const std::string&) {}
};
