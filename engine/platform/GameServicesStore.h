#pragma once
// The game-services stand-in: sign-in state, best leaderboard scores and unlocked achievements, kept in
// "gameservices.json" in the data folder (replaced whole on every change). Reports while signed out are
// dropped, as the real services do. The setting "game_services.sign_in_ok" (default true) decides sign-ins.
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "engine/platform/MainThreadDispatcher.h"

namespace eng {

class GameServicesStore {
public:
    using Callback = std::function<void(bool ok)>;

    static GameServicesStore& Instance();
    explicit GameServicesStore(std::string fileName = "gameservices.json",
                               MainThreadDispatcher& dispatcher = MainThreadDispatcher::Instance());

    // Reads the file; a missing file is a fresh state, a damaged one is logged and replaced by a fresh state.
    void LoadState();
    // Signs in now; the callback (if any) comes at the next dispatcher pump, like a real asynchronous
    // sign-in.
    void SignIn(Callback callback = {});
    void SignOut();
    bool IsSignedIn() const;
    // Keeps the best score per board. False when signed out.
    bool ReportScore(const std::string& board, int64_t score);
    // Unlocking again is harmless. False when signed out.
    bool UnlockAchievement(const std::string& id);

    // The services' own screens (a phone draws them over the game; here an overlay of the engine does).
    enum class Screen { None, Leaderboard, Achievements };
    // Opens the leaderboard (`board`, or every board when empty) or the achievements list.
    void ShowScreen(Screen screen, const std::string& board = {});
    void CloseScreen() { ShowScreen(Screen::None); }
    Screen OpenScreen() const;
    std::string OpenBoard() const;
    std::map<std::string, int64_t> Scores() const;

    std::optional<int64_t> BestScore(const std::string& board) const;
    bool IsUnlocked(const std::string& id) const;
    std::set<std::string> Achievements() const;

private:
    bool SaveLocked() const;

    std::string fileName_;
    // The stored file could be neither read nor moved aside: never saved over in this run.
    bool keepFile_ = false;
    MainThreadDispatcher& dispatcher_;
    mutable std::mutex mutex_;
    bool signedIn_ = false;
    std::map<std::string, int64_t> scores_;
    std::set<std::string> achievements_;
    Screen screen_ = Screen::None;
    std::string screenBoard_;
};

}  // namespace eng
