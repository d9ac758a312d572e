#pragma once
// A lesson panel whose pages are whole objects (an animated demonstration, say), each activated in turn.
#include <vector>

#include "engine/core/Ref.h"
#include "game/levels/LessonPanel.h"

class LessonsAnim : public LessonPanel {
public:
    std::vector<eng::Ref<eng::Object>> lessons;  // one object per page

    int numLesson() const override { return static_cast<int>(lessons.size()); }

protected:
    void ShowPage(int i, bool shown) override;
};
