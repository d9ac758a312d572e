/*
 * Blanks a TextMesh at start and types its text back in once the text's box meets the main
 * camera's view. Start keeps the full text and its measured rectangle before clearing the mesh.
 * LateUpdate tests that rectangle each frame and OnBecameVisible is a second trigger; both lead to
 * Show, whose flag lets the routine start once. The routine then rewrites the mesh text every
 * kStep seconds from the saved copy.
 */
#include "game/effects/GameText.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Require.h"
#include "engine/render/Camera.h"

REGISTER_COMPONENT(GameText, FIELD(dt_anim))

int GameText::StepsPerChar(float dtAnim, size_t chars) {
    if (chars == 0) return 1;
    // In double, and a hair over, so that 1.5 s over 10 characters is 3 steps and not 2.99...
    const double x = static_cast<double>(dtAnim) / 0.05 / static_cast<double>(chars) + 1e-6;
    // 1.8 s over 12 characters is 36 steps / 12 = 3 each. Over 100 characters it is 0.36, raised
    // to 1, so a long text takes 100 * 0.05 = 5 s and overruns dtAnim.
    if (!(x >= 1)) return 1;  // also NaN
    if (x >= kMaxStepsPerChar) return kMaxStepsPerChar;
    return static_cast<int>(x);
}

std::vector<std::string> GameText::CodePoints(const std::string& s) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < s.size()) {
        const auto lead = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits give the length: 0xC3 >> 5 is 0x6, so 2 bytes. A stray
        // continuation byte such as 0x80 matches no pattern and counts as 1.
        size_t len = lead < 0x80           ? 1
                     : (lead >> 5) == 0x6  ? 2
                     : (lead >> 4) == 0xE  ? 3
                     : (lead >> 3) == 0x1E ? 4
                                           : 1;
        // A sequence cut off by the end of the string falls back to its lead byte, which also
        // keeps s[i + k] in range below.
        if (i + len > s.size()) len = 1;
        for (size_t k = 1; k < len; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) {
                len = 1;
                break;
            }
        out.push_back(s.substr(i, len));
        i += len;
    }
    return out;
}

void GameText::Start() {
    auto* tm = eng::Require(*this, gameObject().GetComponent<eng::TextMesh>(), "TextMesh");
    if (!tm) return;
    tm_ = tm->ref<eng::TextMesh>();
    text_ = tm->text;
    // An empty text has no size, so the renderer would never be reported in view: measure the whole text
    // first and test that box against the camera.
    tm->UpdateBounds();
    full_ = tm->localRect();
    tm->text.clear();
    tm->UpdateBounds();
}

bool GameText::InView() const {
    const eng::Camera* cam = eng::Camera::main();
    if (!cam) return false;
    const eng::Rect view = cam->WorldBounds();
    const eng::Affine2& m = transform().localToWorld();
    // All four corners are needed: under rotation any of them can be the extreme one.
    const eng::Vec2 corners[4] = {m.Apply(full_.min()), m.Apply({full_.x, full_.y + full_.height}),
                                  m.Apply(full_.max()), m.Apply({full_.x + full_.width, full_.y})};
    eng::Vec2 lo = corners[0], hi = corners[0];
    for (const eng::Vec2& c : corners) {
        lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
        hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
    }
    return lo.x <= view.x + view.width && hi.x >= view.x && lo.y <= view.y + view.height && hi.y >= view.y;
}

void GameText::LateUpdate() {
    if (!showed_ && tm_ && InView()) Show();
}

void GameText::OnBecameVisible() {
    if (tm_) Show();
}

void GameText::Show() {
    if (showed_) return;
    // Set before the routine starts, so the other trigger finds it already done.
    showed_ = true;
    StartRoutine(UpdateAnimation());
}

eng::Routine GameText::UpdateAnimation() {
    const std::vector<std::string> chars = CodePoints(text_);
    const int n = StepsPerChar(dt_anim, chars.size());
    const int scrambleCount = static_cast<int>(std::strlen(kScramble));
    std::string shown;
    for (const std::string& ch : chars) {
        for (int i = 1; i <= n; ++i) {
            // Fetched again after every wait, because the mesh may be gone by then.
            eng::TextMesh* tm = tm_.get();
            if (!tm) co_return;
            // The last step shows the real character: with n = 3 there are two scrambles first,
            // with n = 1 none.
            if (i == n)
                tm->text = shown + ch;
            else
                tm->text = shown + kScramble[eng::Rand().Range(0, scrambleCount)];
            co_await eng::wait(kStep);
        }
        shown += ch;
    }
}
