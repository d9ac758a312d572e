#pragma once
// The level catalogue: chapters of level ids (a level id is also its scene's name), the current level and
// the opened levels (both in the save data), and moving the player forward.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "game/levels/Chapter.h"

class LevelContainer : public eng::Component {
public:
    struct LevelInfo {
        int32_t index_level = -1;
        int32_t index_chapter = -1;
        std::string id_level;
    };

    std::vector<Chapter> chapters;

    // The first frame after creation: opens the current level and repairs the opened run.
    void Start() override;

    // The save data's current level id.
    std::string id_currentLevel() const;
    // Ignored for an id that is not in the catalogue. Not saved here.
    void id_currentLevel(const std::string& id);
    int32_t numChapters() const { return static_cast<int32_t>(chapters.size()); }

    LevelInfo _GetLevelInfo(const std::string& id_level) const;
    bool IsLevelOpened(const std::string& id_level) const;
    void OpenLevel(const std::string& id_level);
    void OpenSubLevels();
    void SetNextLevel();
    void SkipLastOpenedLevel();
    // The first level in play order that is not open yet, or none when every level is.
    std::optional<std::string> FirstLockedLevel() const;
    int32_t GetOrderNumberLevel(const std::string& id_level) const;
    int32_t GetOrderNumberLevelCurrent() const;
    int32_t GetNumberLevel(const std::string& id_level) const;
    int32_t GetIndexOfChapterOfCurrentLevel() const;
    int32_t GetIndexOfChapteryLevelID(const std::string& id_level) const;
    const Chapter& GetChapter(int32_t ind_chapter) const;
    int32_t NumLevels(int32_t ind_chapter) const;
    std::string GetLevelID(int32_t index_chapter, int32_t index_level) const;
    std::string GetNameSceneOfCurrentLevel() const;

private:
    // The analytics event of a level just opened.
    void LogOpened(const std::string& id_level) const;
};
