#pragma once
// The level menu: one chapter at a time as a grid of level buttons, four to a row, made from an open and a
// locked button template inside the panel `canvas_cont_levels` (whose rectangle is the grid area). Chapters
// change with previous/next or with one button per chapter. An open level's button makes that level current
// and starts it after its click animation; a locked one only plays the animation.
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
    // Template contract: a Button, a KivButton and an Animator ("anim_btn_level_start",
    // "anim_btn_level_loop", "anim_btn_level_click") on the root, a child "text_num_level" with a Text; the
    // locked one also a child "btn_bg_unlock" with an Image.
    eng::TemplateRef instance_button_unlock;
    eng::TemplateRef instance_button_lock;
    eng::Ref<LevelContainer> levelContainer;  // empty: the main director's
    eng::Ref<eng::Object> canvas_cont_levels;
    std::vector<eng::Ref<eng::Button>> arr_bnt_chapters;
    eng::Ref<eng::Button> btn_nextChapter;
    eng::Ref<eng::Button> btn_prevChapter;
    std::vector<eng::Color> color_chapters;  // by chapter index; a shorter list repeats
    eng::Color color_chapter_unselected{0.43f, 0.38f, 0.69f, 1};
    eng::Color color_level_current{0.24f, 0.86f, 0.52f, 1};  // the face of the level the player is on
    int32_t index_current_chapter = 0;

    void Start() override;
    void PrevChapter() { SetAndShowChapter(index_current_chapter - 1); }
    void NextChapter() { SetAndShowChapter(index_current_chapter + 1); }
    // Shows the chapter; an index outside the catalogue changes nothing.
    void SetAndShowChapter(int32_t index_chapter);
    void UpdateMeshOfLevelButtons() { CreateMeshOfLevelButtons(index_current_chapter); }
    void CreateMeshOfLevelButtons(int32_t index_chapter);
    void CleanCanvasContLevels();

    // The chapter's colour; a list shorter than the chapters repeats, an empty one gives white.
    eng::Color ChapterColor(int32_t index_chapter) const;
    // Centre of the cell of level k in a grid of `rows` rows over `area` (4 columns, from the top-left).
    static eng::Vec2 CellCentre(eng::Rect area, int32_t rows, int32_t k);

    // The level ids that have a button now, in order.
    const std::vector<std::string>& ShownLevels() const { return shown_; }

private:
    LevelContainer* Levels() const;
    void UpdateChapterButtons();
    void AddButton(LevelContainer& lc, int32_t index_chapter, int32_t k, int32_t rows, eng::Rect area);
    std::vector<std::string> shown_;
};
