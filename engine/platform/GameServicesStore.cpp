#include "engine/platform/GameServicesStore.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/JsonReader.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Settings.h"
#include "engine/platform/Trace.h"

namespace eng {

GameServicesStore& GameServicesStore::Instance() {
    static GameServicesStore* store = new GameServicesStore();
    return *store;
}

GameServicesStore::GameServicesStore(std::string fileName, MainThreadDispatcher& dispatcher)
    : fileName_(std::move(fileName)), dispatcher_(dispatcher) {}

void GameServicesStore::LoadState() {
    std::lock_guard<std::mutex> lock(mutex_);
    signedIn_ = false;
    scores_.clear();
    achievements_.clear();
    auto text = DataFolder::ReadText(fileName_);
    if (!text) return;
    std::string error;
    auto parsed = ParseJson(*text, fileName_, &error);
    if (!parsed || !parsed->is_object()) {
        Log::Error("game services: " + (parsed ? fileName_ + ": expected an object" : error) +
                   "; starting fresh");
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

bool GameServicesStore::SaveLocked() const {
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
        if (ok && !signedIn_) {
            signedIn_ = true;
            SaveLocked();
        }
    }
    Log::Info(ok ? "game services: signed in" : "game services: sign-in failed");
    Trace::Write("game_services", {{"action", "sign_in"}, {"ok", ok}});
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
    return achievements_;
}

}  // namespace eng
