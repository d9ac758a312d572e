#pragma once
// Builds a tall level out of ready-made pieces: at start it stacks copies of its piece templates one under
// the other, the whole list three times over, the first piece's top edge at y = 0. Each piece's height is
// the height of the RectTransform on its root. In every physics step it keeps `box` (bounds or a backdrop
// that must stay with the view) on the main camera's position.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/data/ComponentRegistry.h"

class LevelDirector : public eng::Component {
public:
    eng::Ref<eng::Object> box;
    std::vector<eng::TemplateRef> prefab_levelItems;
    std::vector<eng::Ref<eng::Object>> levelItems;  // every piece made, in order

    static constexpr int kRepeats = 3;

    void Start() override;
    void FixedUpdate() override;
};
