/*
 * Holds the player's game-services state in memory and mirrors it to a JSON file. A new store is
 * empty until LoadState runs, and a change saved before that would replace the stored file.
 * Sign-ins, sign-outs, scores and unlocks change the state under mutex_ and call SaveLocked only
 * when something really changed. Being signed in gates the reports but not the getters, so stored
 * scores stay readable after signing out. The open screen is kept in memory only.
 */
#include "engine/platform/GameServicesStore.h"

#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/core/JsonReader.h"
#include "engine/core/Log.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/FileText.h"
#include "engine/platform/Settings.h"
#include "engine/platform/Trace.h"

namespace eng {

GameServicesStore& GameServicesStore::Instance() {
    static GameServicesStore* store = new GameServicesStore();
    return *store;
}

GameServicesStore::GameServicesStore(std::string fileName, MainThreadDispatcher& dispatcher)
    : fileName_(std::move(fileName)), dispatcher_(dispatcher) {}

// Clears everything first, so each early return leaves a valid fresh state. Wrongly typed entries
// are skipped one by one instead of failing the file: {"leaderboards": {"a": 120, "b": "x"}} loads
// a as 120 and ignores b.
void GameServicesStore::LoadState() {
    std::lock_guard<std::mutex> lock(mutex_);
    signedIn_ = false;
    scores_.clear();
    achievements_.clear();
    keepFile_ = false;
    auto path = DataFolder::PathOf(fileName_);
    if (!path) return;
    std::error_code ec;
    // symlink_status does not follow links, so a link whose target is gone is not taken for a
    // missing file; it goes on to the keep-aside path below.
    if (std::filesystem::symlink_status(*path, ec).type() == std::filesystem::file_type::not_found) return;
    std::string error, why;
    auto text = ReadFileText(*path, &why);
    std::optional<nlohmann::json> parsed;
    if (!text)
        error = fileName_ + " cannot be read (it " + why + ")";
    else if ((parsed = ParseJson(*text, fileName_, &error)) && !parsed->is_object())
        error = fileName_ + ": expected an object, " + JsonFound(*parsed);
    if (!parsed || !parsed->is_object()) {
        // Scores and achievements are the player's: keep the file for a look, never write over it unseen.
        for (int n = 0; n < 1000; ++n) {
            // Looks for the first free name, from ".unreadable" through ".unreadable.1" up to
            // ".unreadable.999", so an earlier kept copy is not replaced. A failed rename ends the
            // search instead of trying the next number.
            std::string aside = fileName_ + ".unreadable";
            if (n > 0) {
                aside += '.';
                aside += std::to_string(n);
            }
            auto to = DataFolder::PathOf(aside);
            if (!to || std::filesystem::exists(std::filesystem::symlink_status(*to, ec))) continue;
            if (DataFolder::Rename(fileName_, aside)) {
                Log::Error("game services: " + error + "; kept it as " + aside + " and starting fresh");
                return;
            }
            break;
        }
        // Makes SaveLocked refuse, so changes live in memory only until another LoadState resets
        // the flag.
        keepFile_ = true;
        Log::Error("game services: " + error + " and could not be kept aside; starting fresh without saving");
        return;
    }
    const nlohmann::json& j = *parsed;
    if (auto it = j.find("signed_in"); it != j.end() && it->is_boolean()) signedIn_ = it->get<bool>();
    if (auto it = j.find("leaderboards"); it != j.end() && it->is_object())
        for (auto& [board, v] : it->items())
            if (v.is_number_integer()) scores_[board] = v.get<int64_t>();
    if (auto it = j.find("achievements"); it != j.end() && it->is_array())
        for (auto& v : *it)
            if (v.is_string()) achievements_.insert(v.get<std::string>());
}

// The caller must hold mutex_, which is not recursive, so no locking getter may be called from
// here. The map and the set iterate in sorted order, so equal states give equal text.
bool GameServicesStore::SaveLocked() const {
    if (keepFile_) return false;
    nlohmann::ordered_json j;
    j["signed_in"] = signedIn_;
    j["leaderboards"] = nlohmann::ordered_json::object();
    for (auto& [board, score] : scores_) j["leaderboards"][board] = score;
    j["achievements"] = nlohmann::ordered_json::array();
    for (auto& id : achievements_) j["achievements"].push_back(id);
    return DataFolder::WriteText(fileName_, j.dump(2));
}

void GameServicesStore::SignIn(Callback callback) {
    bool ok = Settings::Instance().GetBool("game_services.sign_in_ok", true);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Signing in again writes nothing, and a failed attempt leaves an earlier sign-in in
        // force.
        if (ok && !signedIn_) {
            signedIn_ = true;
            SaveLocked();
        }
    }
    Log::Info(ok ? "game services: signed in" : "game services: sign-in failed");
    Trace::Write("game_services", {{"action", "sign_in"}, {"ok", ok}});
    // Posted after the lock is released and run later from the pump, so the callback may call back
    // into the store.
    if (callback) dispatcher_.Post([callback, ok] { callback(ok); });
}

void GameServicesStore::SignOut() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!signedIn_) return;
    signedIn_ = false;
    SaveLocked();
    Trace::Write("game_services", {{"action", "sign_out"}});
}

bool GameServicesStore::IsSignedIn() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return signedIn_;
}

bool GameServicesStore::ReportScore(const std::string& board, int64_t score) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!signedIn_) {
        Log::Info("game services: score for " + board + " dropped (not signed in)");
        return false;
    }
    Trace::Write("game_services", {{"action", "score"}, {"board", board}, {"score", score}});
    auto it = scores_.find(board);
    // With a best of 500, a report of 400 or 500 was traced above and returns true without a
    // write, while 501 is stored and saved. A board's first score is stored even when it is 0 or
    // negative.
    if (it != scores_.end() && it->second >= score) return true;
    scores_[board] = score;
    SaveLocked();
    return true;
}

bool GameServicesStore::UnlockAchievement(const std::string& id) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!signedIn_) {
        Log::Info("game services: achievement " + id + " dropped (not signed in)");
        return false;
    }
    // insert() reports whether the id was new, so a repeat neither traces nor rewrites the file.
    if (achievements_.insert(id).second) {
        Trace::Write("game_services", {{"action", "achievement"}, {"id", id}});
        SaveLocked();
    }
    return true;
}

std::optional<int64_t> GameServicesStore::BestScore(const std::string& board) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = scores_.find(board);
    if (it == scores_.end()) return std::nullopt;
    return it->second;
}

bool GameServicesStore::IsUnlocked(const std::string& id) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return achievements_.count(id) > 0;
}

std::set<std::string> GameServicesStore::Achievements() const {
    std::lock_guard<std::mutex> lock(mutex_);
    // Returned as a copy made under the lock; a reference would be read after the unlock, while
    // another thread might be inserting.
    return achievements_;
}

void GameServicesStore::ShowScreen(Screen screen, const std::string& board) {
    std::lock_guard<std::mutex> lock(mutex_);
    screen_ = screen;
    // A board given with another screen is dropped, so CloseScreen also clears the last one.
    screenBoard_ = screen == Screen::Leaderboard ? board : std::string();
}

GameServicesStore::Screen GameServicesStore::OpenScreen() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return screen_;
}

std::string GameServicesStore::OpenBoard() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return screenBoard_;
}

std::map<std::string, int64_t> GameServicesStore::Scores() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return scores_;
}

}  // namespace eng
