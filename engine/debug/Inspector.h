#pragma once
// The developer inspector (F1): the world's object tree, the selected object's transform and components with
// their registered fields, and frame figures. Drawn with Dear ImGui inside a DebugGui frame; its edit path
// (WriteField) works without a GUI.
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/data/ComponentRegistry.h"

namespace eng {

class World;
class Object;

struct FrameStats {
    float fps = 0;
    float frameMs = 0;
    int drawCalls = -1;  // -1: not known
};

class Inspector {
public:
    explicit Inspector(World& world) : world_(world) {}

    bool open() const { return open_; }
    void SetOpen(bool open) { open_ = open; }
    void Toggle() { open_ = !open_; }

    // The object shown below the tree; null when none is selected or it was destroyed.
    Object* selected() const { return selected_.get(); }
    void Select(Object* o);

    // The inspector window; `extra` is drawn at its end (the debug GUI lists its windows there). Only inside
    // a GUI frame.
    void Draw(const FrameStats& stats, const std::function<void()>& extra = {});

    // Sets a registered field from its JSON form, as the loaders read it; "" or the reader's error.
    // References cannot be set this way (they only resolve while a scene is built).
    static std::string WriteField(Component& c, const FieldInfo& f, const Json& value);
    // Whether the inspector offers an editor for the field (numbers, bools, strings, enums, vectors,
    // colours); references, templates, lists and asset fields are shown read-only.
    static bool IsEditable(const FieldInfo& f);
    // The registered type of a component, also for components added by code; null when not registered.
    static const ComponentType* TypeOf(const Component& c);
    // Live objects of the world.
    static int CountObjects(const World& world);

private:
    void DrawTree();
    void DrawNode(Object& o);
    void DrawSelected(Object& o);
    void DrawComponent(Component& c);
    void DrawField(Component& c, const FieldInfo& f);

    World& world_;
    bool open_ = false;
    Ref<Object> selected_;
    std::string filter_;
    // The last failed edit per field, shown under it until the next good one.
    std::map<std::pair<const Component*, std::string>, std::string> errors_;
    // Changes that run callbacks (activation, enabling) wait until the tree is drawn.
    std::vector<std::function<void()>> deferred_;
};

}  // namespace eng
