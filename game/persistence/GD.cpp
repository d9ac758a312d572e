/*
 * Keeps the process's progress record and moves it to and from its file. ToJson and FromJson both
 * walk the one member list in ForEachMember. Save writes at once, or, while a Batch is open,
 * leaves the record in pending for the outermost Batch to write as it ends.
 */
#include "game/persistence/GD.h"

#include <type_traits>

#include "game/persistence/GameData.h"

std::unique_ptr<GD> GD::instance;
int GD::batchDepth = 0;
GD* GD::pending = nullptr;

// A stored member missing from this list is neither saved nor loaded. The strings are the keys in
// the file, so renaming one leaves values stored under the old key unread.
template <class Self, class F>
void GD::ForEachMember(Self& self, F&& f) {
    f("sound_on", self.sound_on);
    f("ads_on", self.ads_on);
    f("id_current_level", self.id_current_level);
    f("index_current_color_theme", self.index_current_color_theme);
    f("index_current_skins", self.index_current_skins);
    f("num_running_of_game", self.num_running_of_game);
    f("num_sessions", self.num_sessions);
    f("review_hidden_for_running_number", self.review_hidden_for_running_number);
    f("review_hidden_forever", self.review_hidden_forever);
    f("levelsOpened", self.levelsOpened);
    f("colorThemeOpened", self.colorThemeOpened);
    f("starsTaken", self.starsTaken);
    f("skinsOpened", self.skinsOpened);
    f("num_stars", self.num_stars);
    f("last_time_for_gift", self.last_time_for_gift);
    f("cnt_click_get_gift", self.cnt_click_get_gift);
    f("myads_data", self.myads_data);
    f("user_property_date", self.user_property_date);
}

namespace {
template <class T>
constexpr bool kIsDictionary = std::is_base_of_v<Kiv::SerializableDictionary<std::string, bool>, T>;
}

GD& GD::Instance() {
    if (!instance) {
        // Set before Load runs, so Load fills this object; if nothing can be read, the defaults
        // stay.
        instance = std::make_unique<GD>();
        instance->Load();
    }
    return *instance;
}

bool GD::Save() {
    if (batchDepth > 0) {
        // Another record (tests make their own) is written now rather than lost.
        if (pending && pending != this) GameData::SaveDataObject(nameFileData, *pending);
        pending = this;
        return true;
    }
    return GameData::SaveDataObject(nameFileData, *this);
}

GD::~GD() {
    if (pending == this) pending = nullptr;
}

GD::Batch::Batch() {
    ++batchDepth;
}

GD::Batch::~Batch() {
    // With two nested batches, the inner end brings the depth from 2 to 1 and returns; the outer
    // end reaches 0 and writes.
    if (--batchDepth > 0 || !pending) return;
    GD* record = pending;
    pending = nullptr;
    GameData::SaveDataObject(nameFileData, *record);
}

bool GD::Load() {
    auto loaded = GameData::GetDataObject<GD>(nameFileData);
    if (!loaded) return false;
    // Load fills the shared instance even when called on another record, so there must be one to
    // assign to.
    if (!instance) instance = std::make_unique<GD>();
    *instance = std::move(*loaded);
    return true;
}

nlohmann::ordered_json GD::ToJson() {
    // The ordered variant keeps insertion order, so the file follows ForEachMember; plain
    // nlohmann::json would sort the keys.
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    ForEachMember(*this, [&](const char* name, auto& field) {
        if constexpr (kIsDictionary<std::decay_t<decltype(field)>>)
            j[name] = field.ToJson();
        else
            j[name] = field;
    });
    return j;
}

void GD::FromJson(const nlohmann::json& j, std::vector<std::string>& problems) {
    ForEachMember(*this, [&](const char* name, auto& field) {
        auto it = j.find(name);
        // An absent key is no problem: the field keeps its value, so records written before a
        // member was added still load.
        if (it == j.end()) return;
        if constexpr (kIsDictionary<std::decay_t<decltype(field)>>) {
            std::vector<std::string> inner;
            if (!field.FromJson(*it, inner))
                problems.push_back(std::string(name) + " is not a dictionary; left empty");
            for (auto& p : inner) problems.push_back(std::string(name) + ": " + p);
        } else if (!JsonHelper::TryRead(*it, field)) {
            problems.push_back(std::string(name) + " has the wrong type or range; kept its default");
        }
    });
}

void GD::ResetInstanceForTests() {
    // The destructor also clears pending if it points here, so an open batch will not write the
    // forgotten record.
    instance.reset();
}
