#pragma once
// What both kinds of lesson panel share: pages turned with previous / next buttons and a close button.
// While the panel is open the session pauses steering and lowers the music (LESSON_BEGIN); closing removes
// the panel and gives control back (LESSON_END). Without a session the panel pages and closes alone.
//
// A lesson shows once per run: a level reloaded after a death (or replayed) starts without it, so a player
// who has read it is not stopped again. A panel with no pages, or without a close button, would leave the
// player stuck: it logs one line and removes itself without pausing anything.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace eng {
class Button;
}

class LessonPanel : public eng::Component {
public:
    eng::Ref<eng::Button> btn_prev;
    eng::Ref<eng::Button> btn_next;
    eng::Ref<eng::Button> btn_close;
    int index_current_lesson = 0;

    // The number of pages.
    virtual int numLesson() const = 0;
    // Shows page `index` only, and the previous / next buttons where there is a page to go to.
    void SetLesson(int index);
    void NextLesson();
    void PrevLesson();
    // Removes the panel and tells the session the lesson is over.
    void Close();
    // Started, shown and not closed yet.
    bool isOpen() const { return open_; }

    void Start() override;

    // "<scene>/<panel object>" of every lesson shown in this run.
    static bool WasShown(const std::string& key);
    static void ForgetShownForTests();

protected:
    // Shows or hides page i (0 <= i < numLesson()).
    virtual void ShowPage(int i, bool shown) = 0;
    // Called once at start, before the first page is shown: reports data that does not add up.
    virtual void CheckPages() {}

private:
    std::string ShownKey() const;
    bool open_ = false;
};
