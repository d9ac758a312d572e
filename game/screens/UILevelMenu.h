#pragma once
// The level menu: one chapter at a time as a grid of level buttons, four to a row, made from a button
// template under `root_buttons` (whose rectangle is the grid area). Opened levels show their number and,
// pressed, make that level current and start it; locked ones show a lock and start nothing.
// (Chapter buttons and the buttons' animations come with the full level menu.)
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

class LevelContainer;

class UILevelMenu : public eng::Component {
public:
    // Template contract: a Button and a KivButton on the root, a child "text_num_level" with a Text, a
    // child "icon_lock" (shown on locked levels only), an Image on the root tinted by the level's state.
    eng::TemplateRef prefab_btn_level;
    eng::Ref<eng::Object> root_buttons;
    eng::Ref<eng::Text> txt_chapter;  // "Chapter n"
    eng::Ref<eng::Button> btn_nextChapter;
    eng::Ref<eng::Button> btn_prevChapter;
    std::vector<eng::Color> color_chapters;  // face of opened levels, by chapter index (wraps)
    eng::Color color_level_locked{0.55f, 0.52f, 0.72f, 1};
    eng::Color color_level_current{0.24f, 0.86f, 0.52f, 1};  // the level the player is on
    int32_t index_current_chapter = 0;

    void Start() override;
    void PrevChapter() { SetAndShowChapter(index_current_chapter - 1); }
    void NextChapter() { SetAndShowChapter(index_current_chapter + 1); }
    // Shows the chapter; an index outside the catalogue changes nothing.
    void SetAndShowChapter(int32_t index_chapter);
    void UpdateMeshOfLevelButtons() { CreateMeshOfLevelButtons(index_current_chapter); }
    void CreateMeshOfLevelButtons(int32_t index_chapter);
    void CleanCanvasContLevels();

    // The level ids that have a button now, in order.
    const std::vector<std::string>& ShownLevels() const { return shown_; }

private:
    LevelContainer* Levels() const;
    void AddButton(LevelContainer& lc, const std::string& id, int32_t k, int32_t rows);
    std::vector<std::string> shown_;
};
