#include "game/screens/UILevelMenu.h"

#include <algorithm>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/data/SceneLoader.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/core/KivButton.h"
#include "game/director/MainDirector.h"
#include "game/levels/LevelContainer.h"

REGISTER_COMPONENT(UILevelMenu, FIELD(prefab_btn_level), FIELD(root_buttons), FIELD(txt_chapter),
                   FIELD(btn_nextChapter), FIELD(btn_prevChapter), FIELD(color_chapters),
                   FIELD(color_level_locked), FIELD(color_level_current))

namespace {
constexpr int32_t kColumns = 4;
// A button fills this much of its cell; the rest is the gap between buttons.
constexpr float kButtonShare = 0.86f;

void StartLevel(const std::string& id) {
    MainDirector* d = MainDirector::Instance();
    if (!d || !d->LevelCont()) return;
    d->LevelCont()->id_currentLevel(id);
    d->AddGameEvent(GameEvent::REQ_START_GAME);
}
}  // namespace

LevelContainer* UILevelMenu::Levels() const {
    MainDirector* md = MainDirector::Instance();
    return md ? md->LevelCont() : nullptr;
}

void UILevelMenu::Start() {
    if (btn_nextChapter) btn_nextChapter->AddListener([this] { NextChapter(); });
    if (btn_prevChapter) btn_prevChapter->AddListener([this] { PrevChapter(); });
    LevelContainer* lc = Levels();
    int32_t start = lc ? lc->GetIndexOfChapterOfCurrentLevel() : 0;
    SetAndShowChapter(std::max(start, 0));
    // Without a catalogue (the screen started on its own) there is nothing to page through.
    if (!lc) {
        if (btn_nextChapter) btn_nextChapter->gameObject().SetActive(false);
        if (btn_prevChapter) btn_prevChapter->gameObject().SetActive(false);
    }
}

void UILevelMenu::SetAndShowChapter(int32_t index_chapter) {
    LevelContainer* lc = Levels();
    if (!lc || index_chapter < 0 || index_chapter >= lc->numChapters()) return;
    index_current_chapter = index_chapter;
    if (btn_nextChapter) btn_nextChapter->gameObject().SetActive(index_chapter < lc->numChapters() - 1);
    if (btn_prevChapter) btn_prevChapter->gameObject().SetActive(index_chapter > 0);
    if (txt_chapter) txt_chapter->text = "Chapter " + std::to_string(index_chapter + 1);
    CreateMeshOfLevelButtons(index_chapter);
}

void UILevelMenu::CleanCanvasContLevels() {
    shown_.clear();
    if (!root_buttons) return;
    std::vector<eng::Transform*> children = root_buttons->transform().children();
    for (eng::Transform* t : children) {
        // Hidden at once so that this frame's look-ups and touches only meet the new grid.
        t->gameObject().SetActive(false);
        world().Destroy(&t->gameObject());
    }
}

void UILevelMenu::CreateMeshOfLevelButtons(int32_t index_chapter) {
    CleanCanvasContLevels();
    LevelContainer* lc = Levels();
    if (!lc || !root_buttons) return;
    int32_t n = lc->NumLevels(index_chapter);
    int32_t rows = (n + kColumns - 1) / kColumns;
    for (int32_t k = 0; k < n; ++k) AddButton(*lc, lc->GetLevelID(index_chapter, k), k, rows);
}

void UILevelMenu::AddButton(LevelContainer& lc, const std::string& id, int32_t k, int32_t rows) {
    eng::Object* o = eng::Instantiate(prefab_btn_level, root_buttons.get());
    if (!o) return;
    o->SetName("btn_" + id);
    bool open = lc.IsLevelOpened(id);

    // Square cells from the top of the grid area, as wide as a quarter of it unless the rows would not fit.
    auto* area = root_buttons->GetComponent<eng::RectTransform>();
    eng::Vec2 size = area ? area->size() : eng::Vec2(kColumns * 240.0f, rows * 240.0f);
    float cell = std::min(size.x / kColumns, rows > 0 ? size.y / static_cast<float>(rows) : size.x);
    int32_t r = k / kColumns, c = k % kColumns;
    if (auto* rt = o->GetComponent<eng::RectTransform>()) {
        rt->SetAnchors({0.5f, 1}, {0.5f, 1});
        rt->anchoredPosition = {(static_cast<float>(c) - (kColumns - 1) * 0.5f) * cell,
                                -(static_cast<float>(r) + 0.5f) * cell};
        float fit = cell * kButtonShare / std::max(rt->sizeDelta.x, 1.0f);
        if (fit < 1) o->transform().SetLocalScale(eng::Vec2(fit, fit));
    }

    if (auto* face = o->GetComponent<eng::Image>()) {
        if (!open)
            face->color = color_level_locked;
        else if (id == lc.id_currentLevel())
            face->color = color_level_current;
        else if (!color_chapters.empty())
            face->color = color_chapters[static_cast<size_t>(index_current_chapter) % color_chapters.size()];
    }
    if (eng::Transform* t = o->transform().Find("text_num_level")) {
        t->gameObject().SetActive(open);
        if (auto* txt = t->gameObject().GetComponent<eng::Text>()) txt->text = std::to_string(k + 1);
    }
    if (eng::Transform* t = o->transform().Find("icon_lock")) t->gameObject().SetActive(!open);

    shown_.push_back(id);
    if (auto* kiv = o->GetComponent<KivButton>()) {
        kiv->delaytime = 0.3f;
        if (open) kiv->callback_second = [id] { StartLevel(id); };
    }
}
