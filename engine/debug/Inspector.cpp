/*
 * Draws the inspector window and applies the edits made in it. Draw shows the tree first, so a
 * click there already decides which object the section below it shows in the same frame. Names,
 * tags, transforms and fields change at once, while activation and enabling go into a queue that
 * Draw runs after the window has ended. Field values travel as JSON: a field's write function
 * supplies the value to show, and its read function takes the edited one back through WriteField.
 */
#include "engine/debug/Inspector.h"

#include <cxxabi.h>
#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <optional>
#include <typeinfo>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace eng {
namespace {

constexpr int kMaxListed = 400;

// Demangles the runtime type name, falling back to the raw one when that fails. The demangler
// allocates its result with malloc, so it is released with free, which also accepts the null of a
// failed call.
std::string ClassName(const Component& c) {
    const char* raw = typeid(c).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(raw, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : raw;
    std::free(demangled);
    return UnqualifiedName(name.c_str());
}

bool ContainsNoCase(const std::string& text, const std::string& part) {
    auto it = std::search(text.begin(), text.end(), part.begin(), part.end(), [](char a, char b) {
        // The casts matter: tolower is undefined for a negative char, which bytes of non-ASCII
        // names can be.
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
    return it != text.end();
}

std::string NodeLabel(const Object& o) {
    std::string label = o.name().empty() ? "(unnamed)" : o.name();
    if (o.tag() != "Untagged") label += "  [" + o.tag() + "]";
    return label;
}

// Floats read from JSON arrays of numbers; false when the shape is not that.
bool ReadNumbers(const Json& j, float* out, size_t n) {
    // A longer array passes and its extra elements are ignored. On failure the output may already
    // be partly overwritten, so use it only when the result is true.
    if (!j.is_array() || j.size() < n) return false;
    for (size_t i = 0; i < n; ++i) {
        if (!j[i].is_number()) return false;
        out[i] = j[i].get<float>();
    }
    return true;
}

Json Numbers(const float* v, size_t n) {
    Json a = Json::array();
    for (size_t i = 0; i < n; ++i) a.push_back(v[i]);
    return a;
}

}  // namespace

void Inspector::Select(Object* o) {
    // Selecting the same object again keeps its error messages. A real change clears them, since
    // they are keyed by component address and a later component could reuse one.
    if (o == selected_.get()) return;
    selected_ = o ? o->ref() : Ref<Object>();
    errors_.clear();
}

std::string Inspector::WriteField(Component& c, const FieldInfo& f, const Json& value) {
    if (!f.read) return "the field cannot be set";
    // The reader needs a load context, so it gets a temporary one; whatever it defers is discarded
    // with it on return.
    LoadContext scratch;
    std::string err = f.read(c, value, scratch);
    // A reference waits for the build's objects, which do not exist here: drop it unresolved.
    if (err.empty() && !scratch.deferred().empty()) err = "references cannot be set here";
    return err;
}

// DrawField does not consult this list but picks its widget from the type name and the JSON shape,
// so a new editor has to be added in both places.
bool Inspector::IsEditable(const FieldInfo& f) {
    static const char* const kEditable[] = {"bool", "int",  "float", "string",
                                            "enum", "vec2", "vec3",  "color"};
    return std::any_of(std::begin(kEditable), std::end(kEditable),
                       [&](const char* t) { return f.typeName == t; });
}

const ComponentType* Inspector::TypeOf(const Component& c) {
    // The type stored on the component wins; the lookup by class name is the fallback for a
    // component that carries none.
    if (c.type()) return c.type();
    return ComponentRegistry::Get().Find(ClassName(c));
}

int Inspector::CountObjects(const World& world) {
    int n = 0;
    for (const auto& o : world.objects())
        if (!o->IsDestroyed()) ++n;
    return n;
}

void Inspector::Draw(const FrameStats& stats, const std::function<void()>& extra) {
    if (!open_) return;
    const ImGuiIO& io = ImGui::GetIO();
    ImGui::SetNextWindowPos(ImVec2(8, 8), ImGuiCond_FirstUseEver);
    // On a 1280 x 720 display this gives 380 x 504; on one 320 wide the width shrinks to 304, so
    // the window still fits.
    ImGui::SetNextWindowSize(ImVec2(std::min(380.0f, io.DisplaySize.x - 16), io.DisplaySize.y * 0.7f),
                             ImGuiCond_FirstUseEver);
    // The close button clears this local flag, and the window is marked closed only after End, so
    // the current frame is completed normally.
    bool keepOpen = true;
    if (ImGui::Begin("Inspector", &keepOpen)) {
        ImGui::Text("%.0f fps  %.2f ms", stats.fps, stats.frameMs);
        if (stats.drawCalls >= 0) {
            ImGui::Text("draw calls %d   objects %d", stats.drawCalls, CountObjects(world_));
        } else {
            ImGui::Text("objects %d", CountObjects(world_));
        }
        if (!world_.sceneName().empty()) ImGui::Text("scene %s", world_.sceneName().c_str());
        if (ImGui::CollapsingHeader("Objects", ImGuiTreeNodeFlags_DefaultOpen)) DrawTree();
        if (Object* o = selected()) {
            if (ImGui::CollapsingHeader("Selected", ImGuiTreeNodeFlags_DefaultOpen)) DrawSelected(*o);
        }
        if (extra) extra();
    }
    // ImGui requires End after each Begin, even when Begin returned false for a collapsed window.
    ImGui::End();
    if (!keepOpen) open_ = false;

    // The queue is moved out before it runs, so a callback that queues another change cannot
    // disturb this loop; that change waits for the next Draw.
    auto pending = std::move(deferred_);
    deferred_.clear();
    for (auto& f : pending) f();
}

void Inspector::DrawTree() {
    ImGui::SetNextItemWidth(-1);
    ImGui::InputTextWithHint("##filter", "filter by name or tag", &filter_);
    float height = std::max(80.0f, ImGui::GetIO().DisplaySize.y * 0.25f);
    if (ImGui::BeginChild("tree", ImVec2(0, height), true)) {
        // A paint-heavy level has thousands of objects: list the first ones, the filter finds the rest.
        int listed = 0, hidden = 0;
        if (filter_.empty()) {
            for (Object* root : world_.RootObjects()) {
                // The limit counts root objects only, not the children drawn beneath them. With
                // 405 roots, 400 are drawn and the line below reads "... 5 more".
                if (listed++ < kMaxListed) {
                    DrawNode(*root);
                } else {
                    ++hidden;
                }
            }
        } else {
            // Matches as a flat list: a deep match stays easy to reach.
            for (const auto& o : world_.objects()) {
                if (o->IsDestroyed()) continue;
                if (ContainsNoCase(o->name(), filter_) || ContainsNoCase(o->tag(), filter_)) {
                    if (listed++ >= kMaxListed) {
                        ++hidden;
                        continue;
                    }
                    // The object id keeps rows with equal labels apart; otherwise ImGui would
                    // treat them as one widget.
                    ImGui::PushID(static_cast<int>(o->id()));
                    bool sel = o.get() == selected();
                    if (ImGui::Selectable(NodeLabel(*o).c_str(), sel)) Select(o.get());
                    ImGui::PopID();
                }
            }
        }
        if (hidden > 0) ImGui::TextDisabled("... %d more", hidden);
    }
    // EndChild, like End, is due whatever BeginChild returned.
    ImGui::EndChild();
}

// Draws one row, a checkbox and a tree node, then calls itself for the live children of an
// expanded node. Children of a closed node are not visited.
void Inspector::DrawNode(Object& o) {
    ImGui::PushID(static_cast<int>(o.id()));
    bool active = o.activeSelf();
    if (ImGui::Checkbox("##active", &active)) {
        // The queued change holds a Ref instead of a pointer, because the object may be destroyed
        // before the queue runs; the change is then skipped.
        Ref<Object> target = o.ref();
        deferred_.push_back([target, active] {
            if (Object* t = target.get()) t->SetActive(active);
        });
    }
    ImGui::SameLine();
    const auto& children = o.transform().children();
    ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
    // A leaf pushes nothing onto the ImGui tree stack, so TreePop must be skipped for it. The
    // check for children further down matches this one.
    if (children.empty()) flags |= ImGuiTreeNodeFlags_Leaf | ImGuiTreeNodeFlags_NoTreePushOnOpen;
    if (&o == selected()) flags |= ImGuiTreeNodeFlags_Selected;
    // The pop after the node repeats this test and must get the same answer, or the style stack
    // becomes unbalanced. Queuing the checkbox's SetActive keeps the state steady in between.
    if (!o.activeInHierarchy())
        ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
    bool expanded = ImGui::TreeNodeEx("node", flags, "%s", NodeLabel(o).c_str());
    if (!o.activeInHierarchy()) ImGui::PopStyleColor();
    // A click on the arrow only opens or closes the node and leaves the selection alone.
    if (ImGui::IsItemClicked() && !ImGui::IsItemToggledOpen()) Select(&o);
    if (expanded && !children.empty()) {
        // A copy: nothing here should reparent, but a callback elsewhere must not break the walk.
        std::vector<Transform*> kids = children;
        for (Transform* t : kids)
            if (!t->gameObject().IsDestroyed()) DrawNode(t->gameObject());
        ImGui::TreePop();
    }
    ImGui::PopID();
}

void Inspector::DrawSelected(Object& o) {
    ImGui::PushID("selected");
    std::string name = o.name();
    if (ImGui::InputText("name", &name)) o.SetName(name);
    std::string tag = o.tag();
    // Unlike the name, which is set on every keystroke, the tag is set on Enter, so a half-typed
    // tag never reaches the object.
    if (ImGui::InputText("tag", &tag, ImGuiInputTextFlags_EnterReturnsTrue)) o.SetTag(tag);
    bool active = o.activeSelf();
    if (ImGui::Checkbox("active", &active)) {
        Ref<Object> target = o.ref();
        deferred_.push_back([target, active] {
            if (Object* t = target.get()) t->SetActive(active);
        });
    }
    if (!o.templateName().empty()) ImGui::TextDisabled("template %s", o.templateName().c_str());

    Transform& t = o.transform();
    ImGui::Separator();
    ImGui::TextDisabled("transform");
    Vec3 p = t.localPosition();
    float pos[3] = {p.x, p.y, p.z};
    if (ImGui::DragFloat3("position", pos, 0.01f)) t.SetLocalPosition(Vec3(pos[0], pos[1], pos[2]));
    float rot = t.localRotation();
    if (ImGui::DragFloat("rotation", &rot, 0.5f)) t.SetLocalRotation(rot);
    Vec3 s = t.localScale();
    // Only x and y of the scale are offered for editing.
    float scale[2] = {s.x, s.y};
    if (ImGui::DragFloat2("scale", scale, 0.01f)) t.SetLocalScale(Vec2(scale[0], scale[1]));
    // Read after the widgets above, so that this line follows an edit made in the same frame.
    Vec3 wp = t.position();
    ImGui::TextDisabled("world (%.3f, %.3f)  %.1f deg", wp.x, wp.y, t.rotation());

    // A copy: a field setter may add or remove components.
    std::vector<std::shared_ptr<Component>> comps = o.components();
    for (auto& c : comps)
        if (!c->IsDestroyed()) DrawComponent(*c);
    ImGui::PopID();
}

void Inspector::DrawComponent(Component& c) {
    const ComponentType* type = TypeOf(c);
    std::string name = type ? type->name : ClassName(c);
    // The address as id separates two components of the same type on one object.
    ImGui::PushID(&c);
    bool enabled = c.enabled();
    if (ImGui::Checkbox("##enabled", &enabled)) {
        Ref<Component> target = c.ref<Component>();
        deferred_.push_back([target, enabled] {
            if (Component* t = target.get()) t->SetEnabled(enabled);
        });
    }
    ImGui::SameLine();
    if (ImGui::CollapsingHeader(name.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) {
        if (!type) {
            ImGui::TextDisabled("no registered fields");
        } else if (type->fields.empty()) {
            ImGui::TextDisabled("no fields");
        } else {
            for (const FieldInfo& f : type->fields) DrawField(c, f);
        }
    }
    ImGui::PopID();
}

void Inspector::DrawField(Component& c, const FieldInfo& f) {
    // A field without a write function has no value to show and is left out.
    if (!f.write) return;
    const Json value = f.write(c);
    const char* label = f.name.c_str();
    const std::string& t = f.typeName;
    // Stays empty unless a widget reports a change this frame, so untouched fields are never
    // written back.
    std::optional<Json> edited;
    ImGui::PushID(label);

    // Each branch tests both the declared type and the JSON actually written. A value that matches
    // no pair, such as an "int" written as a string, falls through to the read-only text at the
    // end.
    if (t == "bool" && value.is_boolean()) {
        bool b = value.get<bool>();
        if (ImGui::Checkbox(label, &b)) edited = b;
    } else if (t == "int" && value.is_number_integer()) {
        // Edited as 64 bits, so that a value beyond the 32-bit range is not cut off by the widget.
        long long i = value.get<long long>();
        if (ImGui::DragScalar(label, ImGuiDataType_S64, &i, 0.2f)) edited = i;
    } else if (t == "float" && value.is_number()) {
        float x = value.get<float>();
        if (ImGui::DragFloat(label, &x, 0.01f, 0, 0, "%.4g")) edited = x;
    } else if (t == "string" && value.is_string()) {
        std::string s = value.get<std::string>();
        if (ImGui::InputText(label, &s)) edited = s;
    } else if (t == "enum" && value.is_string()) {
        // Member names: set on Enter, so a half-typed name does not fail on every key.
        std::string s = value.get<std::string>();
        if (ImGui::InputText(label, &s, ImGuiInputTextFlags_EnterReturnsTrue)) edited = s;
    } else if (t == "enum" && value.is_number_integer()) {
        int i = value.get<int>();
        if (ImGui::InputInt(label, &i)) edited = i;
    } else if ((t == "vec2" || t == "vec3") && value.is_array()) {
        float v[3] = {0, 0, 0};
        size_t n = t == "vec2" ? 2 : 3;
        if (ReadNumbers(value, v, n)) {
            bool changed = n == 2 ? ImGui::DragFloat2(label, v, 0.01f) : ImGui::DragFloat3(label, v, 0.01f);
            if (changed) edited = Numbers(v, n);
        }
    } else if (t == "color" && value.is_array()) {
        float v[4] = {1, 1, 1, 1};
        if (ReadNumbers(value, v, 4) && ImGui::ColorEdit4(label, v, ImGuiColorEditFlags_Float))
            edited = Numbers(v, 4);
    } else {
        // References, templates, lists and asset fields: shown, not edited.
        std::string text = value.dump();
        // Text of 200 characters becomes its first 117 plus three dots, 120 in total.
        if (text.size() > 120) text = text.substr(0, 117) + "...";
        ImGui::LabelText(label, "%s", text.c_str());
    }

    // The component is part of the key because two components may have fields of the same name.
    auto key = std::make_pair(static_cast<const Component*>(&c), f.name);
    if (edited) {
        std::string err = WriteField(c, f, *edited);
        if (err.empty()) {
            errors_.erase(key);
        } else {
            errors_[key] = err;
        }
    }
    // Looked up on every frame, not just after an edit, so the message stays visible until a good
    // edit or a new selection removes it.
    if (auto it = errors_.find(key); it != errors_.end())
        ImGui::TextColored(ImVec4(1, 0.35f, 0.3f, 1), "%s", it->second.c_str());
    ImGui::PopID();
}

}  // namespace eng
