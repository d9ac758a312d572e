#pragma once
// The level menu: one button per opened level of the catalogue, in play order, made from a button template
// under `root_buttons`; pressing one makes that level current and starts it.
// (Chapter pages, locked buttons and their animations come with the full level menu.)
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/data/ComponentRegistry.h"

class UILevelMenu : public eng::Component {
public:
    eng::TemplateRef prefab_btn_level;
    eng::Ref<eng::Object> root_buttons;

    void Start() override;
    // The level ids that have a button, in order.
    const std::vector<std::string>& ShownLevels() const { return shown_; }

private:
    std::vector<std::string> shown_;
};
