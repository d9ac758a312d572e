#pragma once
// A checkpoint star: the blob takes it by touching it; when none is left the end point opens.
#include "engine/core/Component.h"
#include "engine/data/ComponentRegistry.h"

class Star : public eng::Component {
public:
    eng::TemplateRef prefab_pc;  // the splat shown when it is taken

    bool IsFinished() const { return finish; }
    void End();
    void OnTriggerEnter2D(eng::Collider2D& other) override;

private:
    bool finish = false;
};
