#pragma once
// A lesson panel that pages through pictures, each with its caption shown in one text below them.
// Pages missing a caption show none (one log line at start); captions beyond the pictures are unused.
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "game/levels/LessonPanel.h"

namespace eng {
class Image;
class Text;
}  // namespace eng

class Lessons : public LessonPanel {
public:
    std::vector<eng::Ref<eng::Image>> lessonsImages;  // one picture per page
    std::vector<std::string> lessonsStrings;          // one caption per page, in the same order
    eng::Ref<eng::Text> lessonsText;                  // where the current page's caption shows

    int numLesson() const override { return static_cast<int>(lessonsImages.size()); }

protected:
    void ShowPage(int i, bool shown) override;
    void CheckPages() override;
};
