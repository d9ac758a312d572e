/*
 * Declares a front without fields of its own: creating one makes the shared store load its state,
 * and sign-in, scores and screens are then handled there.
 */
#pragma once
// Android game services: sign-in, the leaderboard and achievements.
#include <cstdint>
#include <functional>
#include <string>

class WrpGameServices {
public:
    WrpGameServices();

    void SetCallbackConnected(std::function<void(bool)> cb);
    void LogIn();
    bool IsLoggedIn() const;
    void LogOut();
    void ShowAllLeaderboards();
    void ShowLeaderboard(const std::string& id);
    void SubmitLeaderboard(int64_t v, const std::string& id);
    void ShowAchievements();
    void UnlockAchievement(const std::string& id);
};
