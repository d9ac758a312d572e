#pragma once
// World text that stays blank until it first comes into a camera's view, then types itself in: each
// character flickers through random scramble characters before it settles. Characters are UTF-8 code
// points, so accented letters and symbols type as one character each.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/render/TextMesh.h"

class GameText : public eng::Component {
public:
    float dt_anim = 1.8f;  // the typing's target duration in seconds

    static constexpr float kStep = 0.05f;
    static constexpr const char* kScramble = "qwertyuiop[]asdfghjkl;zxcvbnm1234567890-=@#!@#$%^&*()_+";
    // Steps per character, whatever dt_anim says (a huge value would otherwise overflow).
    static constexpr int kMaxStepsPerChar = 1200;

    void Start() override;
    void LateUpdate() override;
    void OnBecameVisible() override;

    // The typing routine.
    eng::Routine UpdateAnimation();

    // Steps per character for a text of `chars` code points: dt_anim / kStep / chars, at least 1.
    static int StepsPerChar(float dtAnim, size_t chars);
    // The text split into UTF-8 code points (a broken byte stands alone).
    static std::vector<std::string> CodePoints(const std::string& s);

    bool showed() const { return showed_; }
    const std::string& fullText() const { return text_; }

private:
    bool InView() const;
    void Show();

    eng::Ref<eng::TextMesh> tm_;
    std::string text_;
    bool showed_ = false;
    eng::Rect full_{};  // the whole text's rectangle in the object's space, for the view test
};
