/*
 * Passes sign-in, leaderboard and achievement requests to the engine's shared game services store,
 * which is told to load its state on construction. The wrapper keeps no state of its own, so the
 * sign-in status is whatever the store says at that moment. Calls that open a screen write a trace
 * entry first; score reports and unlocks write none here.
 */
#include "game/services/WrpGameServices.h"

#include "engine/core/Log.h"
#include "engine/platform/GameServicesStore.h"
#include "engine/platform/Trace.h"

WrpGameServices::WrpGameServices() {
    eng::GameServicesStore::Instance().LoadState();
}

void WrpGameServices::SetCallbackConnected(std::function<void(bool)>) {}

void WrpGameServices::LogIn() {
    // The outcome is not passed on; callers find it out through IsLoggedIn.
    eng::GameServicesStore::Instance().SignIn([](bool) {});
}

bool WrpGameServices::IsLoggedIn() const {
    return eng::GameServicesStore::Instance().IsSignedIn();
}

void WrpGameServices::LogOut() {
    eng::GameServicesStore::Instance().SignOut();
}

void WrpGameServices::ShowAllLeaderboards() {
    eng::Trace::Write("game_services", {{"action", "show_leaderboards"}});
    eng::GameServicesStore::Instance().ShowScreen(eng::GameServicesStore::Screen::Leaderboard);
}

void WrpGameServices::ShowLeaderboard(const std::string& id) {
    eng::Trace::Write("game_services", {{"action", "show_leaderboard"}, {"id", id}});
    eng::GameServicesStore::Instance().ShowScreen(eng::GameServicesStore::Screen::Leaderboard, id);
}

void WrpGameServices::SubmitLeaderboard(int64_t v, const std::string& id) {
    // The store takes the id first and the value second, the reverse of this method.
    eng::GameServicesStore::Instance().ReportScore(id, v);
}

void WrpGameServices::ShowAchievements() {
    eng::Trace::Write("game_services", {{"action", "show_achievements"}});
    eng::GameServicesStore::Instance().ShowScreen(eng::GameServicesStore::Screen::Achievements);
}

void WrpGameServices::UnlockAchievement(const std::string& id) {
    eng::GameServicesStore::Instance().UnlockAchievement(id);
}
