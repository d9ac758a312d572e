/*
 * Tracks the player's progress through an ordered catalogue of levels. The catalogue lives here,
 * while the current id and the opened flags live in GD. At start the current level is opened, then
 * OpenSubLevels fills the gaps before the furthest opened level and replaces a current id that is
 * no longer in the catalogue. SetNextLevel and SkipLastOpenedLevel move the player on later, and
 * newly opened levels are saved and then logged.
 */
#include "game/levels/LevelContainer.h"

#include "engine/core/Log.h"
#include "game/persistence/GD.h"
#include "game/services/SDKs.h"

REGISTER_COMPONENT(LevelContainer, FIELD(chapters))

void LevelContainer::Start() {
    // Comes before OpenSubLevels so that the current level counts towards the furthest opened one.
    if (!IsLevelOpened(id_currentLevel())) OpenLevel(id_currentLevel());
    OpenSubLevels();
}

std::string LevelContainer::id_currentLevel() const {
    return GD::Instance().id_current_level;
}

void LevelContainer::id_currentLevel(const std::string& id) {
    // An empty id_level is how _GetLevelInfo reports an id it did not find.
    if (_GetLevelInfo(id).id_level.empty()) return;
    GD::Instance().id_current_level = id;
}

LevelContainer::LevelInfo LevelContainer::_GetLevelInfo(const std::string& id_level) const {
    // If an id is listed twice, the first place in play order wins.
    for (size_t c = 0; c < chapters.size(); ++c)
        for (size_t l = 0; l < chapters[c].levels.size(); ++l)
            if (chapters[c].levels[l] == id_level)
                return {static_cast<int32_t>(l), static_cast<int32_t>(c), id_level};
    return {};
}

bool LevelContainer::IsLevelOpened(const std::string& id_level) const {
    const bool* v = GD::Instance().levelsOpened.Find(id_level);
    // A level with no entry in the save data counts as locked.
    return v && *v;
}

void LevelContainer::OpenLevel(const std::string& id_level) {
    GD& gd = GD::Instance();
    gd.levelsOpened.Set(id_level, true);
    gd.Save();
    LogOpened(id_level);
}

void LevelContainer::LogOpened(const std::string& id_level) const {
    int32_t n = GetOrderNumberLevel(id_level);
    // The event carries the play-order number across all chapters, and is dropped when there is no
    // SDKs instance.
    if (SDKs* sdk = SDKs::Instance()) sdk->remoteConfig().LogEvent("open_level_" + std::to_string(n), "dumb");
}

void LevelContainer::OpenSubLevels() {
    // g is the zero-based position across all chapters. With chapters of 3 and 2 levels and
    // positions 0 and 3 opened, furthest is 3 and the gap is positions 1 and 2.
    int32_t furthest = 0, g = 0;
    for (const auto& ch : chapters)
        for (const auto& id : ch.levels) {
            if (IsLevelOpened(id)) furthest = g;
            ++g;
        }
    // The whole gap is opened with one save: a player arriving far into the catalogue (or a test run starting
    // at a late level) would otherwise write the save file once per level.
    std::vector<std::string> gap;
    g = 0;
    for (const auto& ch : chapters)
        for (const auto& id : ch.levels) {
            if (g < furthest && !IsLevelOpened(id)) gap.push_back(id);
            ++g;
        }
    if (!gap.empty()) {
        GD& gd = GD::Instance();
        for (const std::string& id : gap) gd.levelsOpened.Set(id, true);
        gd.Save();
        for (const std::string& id : gap) LogOpened(id);
    }
    // Order numbers start at 1, so 0 means the current id was not found.
    if (GetOrderNumberLevelCurrent() != 0) return;
    // The current id left the catalogue: the first locked level takes its place.
    for (const auto& ch : chapters)
        for (const auto& id : ch.levels)
            if (!IsLevelOpened(id)) {
                // Current first: opening it saves, and the repair must reach the file.
                id_currentLevel(id);
                OpenLevel(id);
                // One level is enough. If none is locked the loops run out and the current id
                // stays as it was, the case SetNextLevel reports.
                return;
            }
}

void LevelContainer::SetNextLevel() {
    LevelInfo info = _GetLevelInfo(id_currentLevel());
    if (info.index_chapter < 0) {
        // Only possible when every level is open and the stored id left the catalogue: stay put.
        eng::Log::Error("level catalogue: the current level \"" + id_currentLevel() + "\" is not in it");
        return;
    }
    int32_t chapter = info.index_chapter;
    int32_t index = info.index_level + 1;
    if (index >= NumLevels(chapter)) {
        // Moves to the next chapter's first level. When that chapter is missing or empty the index
        // goes back, so the player stays on the same level.
        if (chapter + 1 < numChapters() && NumLevels(chapter + 1) > 0) {
            chapter += 1;
            index = 0;
        } else {
            index = info.index_level;
        }
    }
    std::string id = GetLevelID(chapter, index);
    if (!IsLevelOpened(id)) OpenLevel(id);
    GD::Instance().id_current_level = id;
}

std::optional<std::string> LevelContainer::FirstLockedLevel() const {
    for (const auto& ch : chapters)
        for (const auto& id : ch.levels)
            if (!IsLevelOpened(id)) return id;
    return std::nullopt;
}

void LevelContainer::SkipLastOpenedLevel() {
    // Opens one level and leaves the current one alone; does nothing when every level is open.
    if (auto id = FirstLockedLevel()) OpenLevel(*id);
}

// Counts from 1 across chapters: after a chapter of 3 levels, the next chapter's first level is 4.
// An unknown id gives 0.
int32_t LevelContainer::GetOrderNumberLevel(const std::string& id_level) const {
    int32_t n = 0;
    for (const auto& ch : chapters)
        for (const auto& id : ch.levels) {
            ++n;
            if (id == id_level) return n;
        }
    return 0;
}

int32_t LevelContainer::GetOrderNumberLevelCurrent() const {
    return GetOrderNumberLevel(id_currentLevel());
}

// Counts from 1 within the level's own chapter, so that same level gives 1 here. An unknown id
// gives 0.
int32_t LevelContainer::GetNumberLevel(const std::string& id_level) const {
    LevelInfo info = _GetLevelInfo(id_level);
    return info.index_chapter < 0 ? 0 : info.index_level + 1;
}

int32_t LevelContainer::GetIndexOfChapterOfCurrentLevel() const {
    // -1 when the current id is not in the catalogue.
    return _GetLevelInfo(id_currentLevel()).index_chapter;
}

int32_t LevelContainer::GetIndexOfChapteryLevelID(const std::string& id_level) const {
    return _GetLevelInfo(id_level).index_chapter;
}

const Chapter& LevelContainer::GetChapter(int32_t ind_chapter) const {
    // at() throws std::out_of_range on a bad index, including a negative one, which converts to a
    // huge unsigned value.
    return chapters.at(ind_chapter);
}

int32_t LevelContainer::NumLevels(int32_t ind_chapter) const {
    // -1 marks an index outside the catalogue, distinct from the 0 of an empty chapter.
    if (ind_chapter < 0 || ind_chapter >= numChapters()) return -1;
    return static_cast<int32_t>(chapters[ind_chapter].levels.size());
}

std::string LevelContainer::GetLevelID(int32_t index_chapter, int32_t index_level) const {
    // Both indexes are checked by at(), so callers must pass a place that exists or expect an
    // exception.
    return chapters.at(index_chapter).levels.at(index_level);
}

std::string LevelContainer::GetNameSceneOfCurrentLevel() const {
    return id_currentLevel();
}
