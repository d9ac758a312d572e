/*
 * Builds the level grid for one chapter and keeps the paging buttons in step with it. Paging goes
 * through SetAndShowChapter, which stores the index, refreshes the chapter buttons and then
 * rebuilds the grid from nothing; AddButton makes one cell and one button for each level. The open
 * or locked state is read only during a build, so a change of progress needs
 * UpdateMeshOfLevelButtons to be seen. A click on an open level goes through StartLevel to the
 * main director.
 */
#include "game/screens/UILevelMenu.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/data/SceneLoader.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/core/KivButton.h"
#include "game/director/MainDirector.h"
#include "game/levels/LevelContainer.h"

REGISTER_COMPONENT(UILevelMenu, FIELD(instance_button_unlock), FIELD(instance_button_lock),
                   FIELD(levelContainer), FIELD(canvas_cont_levels), FIELD(arr_bnt_chapters),
                   FIELD(btn_nextChapter), FIELD(btn_prevChapter), FIELD(color_chapters),
                   FIELD(color_chapter_unselected), FIELD(color_level_current))

namespace {
constexpr int32_t kColumns = 4;
// A button larger than its cell is shrunk to this share of it, so neighbours never overlap.
constexpr float kButtonShare = 0.9f;

// The start event carries no level id, so the level is made current in the container before the
// event is raised.
void StartLevel(const std::string& id) {
    MainDirector* d = MainDirector::Instance();
    if (!d || !d->LevelCont()) return;
    d->LevelCont()->id_currentLevel(id);
    d->AddGameEvent(GameEvent::REQ_START_GAME);
}

// A missing animator or clip is skipped quietly, so a template without one of the clips still
// gives a working button.
void PlayClip(eng::Animator* a, const char* clip, bool queued = false) {
    if (!a || !a->HasClip(clip)) return;
    if (queued)
        a->PlayQueued(clip);
    else
        a->Play(clip);
}
}  // namespace

LevelContainer* UILevelMenu::Levels() const {
    if (levelContainer) return levelContainer.get();
    MainDirector* md = MainDirector::Instance();
    return md ? md->LevelCont() : nullptr;
}

eng::Color UILevelMenu::ChapterColor(int32_t index_chapter) const {
    if (color_chapters.empty() || index_chapter < 0) return eng::Color::White();
    // Wraps round the list: with 3 colours, chapter 4 takes colour 1. The test above keeps out an
    // empty list, which would divide by zero, and a negative index, which would become a huge
    // size_t.
    return color_chapters[static_cast<size_t>(index_chapter) % color_chapters.size()];
}

eng::Vec2 UILevelMenu::CellCentre(eng::Rect area, int32_t rows, int32_t k) {
    rows = std::max(rows, 1);
    float w = area.width, h = area.height;
    float yMax = area.y + h;
    // Centre of the top-left cell, with y growing upwards. For an area of 960 by 480 at 0,0 and 2
    // rows it is 120,360; level 5 is in row 1, column 1, so it moves by 240,-240 to 360,120.
    eng::Vec2 origin{area.x + w * 0.25f * 0.5f, yMax + h * (-1.0f / static_cast<float>(rows)) * 0.5f};
    int32_t r = k / kColumns, c = k % kColumns;
    return eng::Vec2{w * (static_cast<float>(c) * 0.25f),
                     h * (-static_cast<float>(r) / static_cast<float>(rows))} +
           origin;
}

void UILevelMenu::Start() {
    LevelContainer* lc = Levels();
    // A negative chapter index from the container becomes 0, so the menu opens on the first
    // chapter.
    index_current_chapter = lc ? std::max(lc->GetIndexOfChapterOfCurrentLevel(), 0) : 0;
    if (lc) {
        SetAndShowChapter(index_current_chapter);
    } else {
        // Started on its own (no catalogue): nothing to page through.
        if (btn_nextChapter) btn_nextChapter->gameObject().SetActive(false);
        if (btn_prevChapter) btn_prevChapter->gameObject().SetActive(false);
        for (auto& b : arr_bnt_chapters)
            if (b) b->gameObject().SetActive(false);
    }
    if (btn_nextChapter) btn_nextChapter->AddListener([this] { NextChapter(); });
    if (btn_prevChapter) btn_prevChapter->AddListener([this] { PrevChapter(); });
    // The index is captured by value, because the loop variable is gone by the time a button is
    // clicked.
    for (size_t i = 0; i < arr_bnt_chapters.size(); ++i)
        if (arr_bnt_chapters[i])
            arr_bnt_chapters[i]->AddListener([this, i] { SetAndShowChapter(static_cast<int32_t>(i)); });
}

void UILevelMenu::SetAndShowChapter(int32_t index_chapter) {
    LevelContainer* lc = Levels();
    // PrevChapter and NextChapter pass their index unchecked; -1 and numChapters() are both
    // stopped here.
    if (!lc || index_chapter < 0 || index_chapter >= lc->numChapters()) return;
    // Stored first, because UpdateChapterButtons and AddButton read the current chapter from this
    // field.
    index_current_chapter = index_chapter;
    UpdateChapterButtons();
    CreateMeshOfLevelButtons(index_chapter);
}

void UILevelMenu::UpdateChapterButtons() {
    LevelContainer* lc = Levels();
    int32_t count = lc ? lc->numChapters() : 0;
    // With 3 chapters, next shows on chapters 0 and 1 and previous on 1 and 2. Without a container
    // count is 0, and 0 < -1 hides next as well.
    if (btn_nextChapter) btn_nextChapter->gameObject().SetActive(index_current_chapter < count - 1);
    if (btn_prevChapter) btn_prevChapter->gameObject().SetActive(index_current_chapter > 0);
    for (size_t i = 0; i < arr_bnt_chapters.size(); ++i) {
        eng::Button* b = arr_bnt_chapters[i].get();
        if (!b) continue;
        // More buttons than chapters: the spare ones are hidden.
        b->gameObject().SetActive(static_cast<int32_t>(i) < count);
        bool current = static_cast<int32_t>(i) == index_current_chapter;
        if (auto* img = b->gameObject().GetComponent<eng::Image>())
            img->color = current ? ChapterColor(static_cast<int32_t>(i)) : color_chapter_unselected;
        for (eng::Transform* t : b->transform().children())
            if (auto* txt = t->gameObject().GetComponent<eng::Text>())
                txt->color = current ? eng::Color::White() : eng::Color(0, 0, 0, 1);
    }
}

void UILevelMenu::CleanCanvasContLevels() {
    shown_.clear();
    if (!canvas_cont_levels) return;
    // A copy of the child list, so changes to the panel's children cannot disturb the loop.
    std::vector<eng::Transform*> children = canvas_cont_levels->transform().children();
    for (eng::Transform* t : children) {
        // Hidden at once so that this frame's look-ups and touches only meet the new grid.
        t->gameObject().SetActive(false);
        world().Destroy(&t->gameObject());
    }
}

void UILevelMenu::CreateMeshOfLevelButtons(int32_t index_chapter) {
    CleanCanvasContLevels();
    LevelContainer* lc = Levels();
    if (!lc || !canvas_cont_levels) return;
    int32_t n = lc->NumLevels(index_chapter);
    // No levels, no rows: nothing to divide the panel by.
    if (n <= 0) return;
    // Rounds up so that a part-filled last row gets its own height: 9 levels give 2.25, so 3 rows.
    int32_t rows = static_cast<int32_t>(std::ceil(n * 0.25));
    auto* panel = canvas_cont_levels->GetComponent<eng::RectTransform>();
    // A panel without a RectTransform gets cells of 240 by 240, so 3 rows make an area of 960 by
    // 720.
    eng::Rect area = panel ? panel->rect() : eng::Rect{0, 0, kColumns * 240.0f, rows * 240.0f};
    for (int32_t k = 0; k < n; ++k) AddButton(*lc, index_chapter, k, rows, area);
}

void UILevelMenu::AddButton(LevelContainer& lc, int32_t index_chapter, int32_t k, int32_t rows,
                            eng::Rect area) {
    std::string id = lc.GetLevelID(index_chapter, k);
    bool open = lc.IsLevelOpened(id);
    // Each button sits in a cell of the grid, and the cell is what shrinks to fit a long chapter: the
    // button's own scale belongs to its start, loop and click animations.
    eng::Vec2 panelCentre{area.x + area.width * 0.5f, area.y + area.height * 0.5f};
    float cellW = area.width * 0.25f, cellH = area.height / static_cast<float>(rows);
    eng::Object* cell = world().CreateObject("cell_" + id, canvas_cont_levels.get());
    // The cell's position is passed as an offset from the panel's centre: a centre of 360,120 in a
    // 960 by 480 panel at 0,0 becomes -120,-120.
    eng::RectTransform::AddTo(*cell, {0.5f, 0.5f}, {0.5f, 0.5f}, CellCentre(area, rows, k) - panelCentre,
                              {cellW, cellH});
    eng::Object* o = eng::Instantiate(open ? instance_button_unlock : instance_button_lock, cell);
    if (!o) return;
    o->SetName("btn_" + id);

    if (auto* rt = o->GetComponent<eng::RectTransform>()) {
        rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        rt->anchoredPosition = {0, 0};
        // The tighter side decides: a 300 by 200 button in a 240 by 240 cell gives min(0.8, 1.2) *
        // 0.9 = 0.72. The floor of 1 keeps a zero size from dividing by zero. A result of 1 or
        // more leaves the scale alone, so small buttons are not enlarged.
        float fit =
            std::min(cellW / std::max(rt->sizeDelta.x, 1.0f), cellH / std::max(rt->sizeDelta.y, 1.0f)) *
            kButtonShare;
        if (fit < 1) cell->transform().SetLocalScale(eng::Vec2(fit, fit));
    }

    eng::Color chapter = ChapterColor(index_current_chapter);
    eng::Text* number = nullptr;
    if (eng::Transform* t = o->transform().Find("text_num_level"))
        number = t->gameObject().GetComponent<eng::Text>();
    if (!open) {
        if (number) number->color = chapter;
        if (eng::Transform* t = o->transform().Find("btn_bg_unlock"))
            if (auto* img = t->gameObject().GetComponent<eng::Image>()) img->color = chapter;
    } else if (auto* face = o->GetComponent<eng::Image>()) {
        face->color = id == lc.id_currentLevel() ? color_level_current : chapter;
    }
    if (number) {
        // Uses the number's final colour, so this has to come after the recolouring of a locked
        // button above.
        number->outlineColor = eng::Color(number->color.r, number->color.g, number->color.b, 0.1f);
        // Levels count from 0 in code and from 1 on screen, starting again in each chapter.
        number->text = std::to_string(k + 1);
    }

    auto* anim = o->GetComponent<eng::Animator>();
    PlayClip(anim, "anim_btn_level_start");
    // Queued behind the start clip; a plain Play here would cut it off.
    PlayClip(anim, "anim_btn_level_loop", true);

    // Reached only if the template produced an object, and in rising k, so shown_ holds no id
    // without a button.
    shown_.push_back(id);
    if (auto* kiv = o->GetComponent<KivButton>()) {
        kiv->delaytime = 0.3f;
        kiv->callback_first = [anim] { PlayClip(anim, "anim_btn_level_click"); };
        // The id is copied into the callback because the local string ends with this call. A
        // locked level gets an empty action instead of an unset callback.
        kiv->callback_second = open ? CallbackVoid([id] { StartLevel(id); }) : CallbackVoid([] {});
    }
}
