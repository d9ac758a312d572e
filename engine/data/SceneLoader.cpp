/*
 * Turns JSON documents into live objects in a World. A load asks the registered sources for the
 * scene name, then the scenes folder, and hands the document to a Builder, which walks it depth
 * first, creating objects and setting fields. References wait in load contexts until the whole
 * tree stands, then Resolve runs them. Only after that does the old scene go; on failure the new
 * objects are destroyed instead. Instantiate sends a single template through the same Builder. The
 * source list and the template cache are process-wide and shared by all worlds.
 */
#include "engine/data/SceneLoader.h"

#include <cmath>
#include <deque>
#include <map>

#include "engine/core/JsonReader.h"
#include "engine/core/Log.h"
#include "engine/data/Assets.h"
#include "engine/data/JsonNumbers.h"

namespace eng {

namespace {

// A function-local static is built on first use, so a source can be added from another file's
// static initialiser. Sources are asked in the order they were added.
std::vector<SceneLoader::Source>& Sources() {
    static std::vector<SceneLoader::Source> s;
    return s;
}

// Map nodes do not move when others are inserted, so a pointer from Templates::Get stays good
// while nested templates are read. Code that swaps the container must keep that property, because
// Build holds such a pointer across recursive calls.
std::map<std::string, Json>& TemplateCache() {
    static std::map<std::string, Json> c;
    return c;
}

// Serves one load and is then dropped. The first error sticks and stops further building. Ids are
// scoped: the document uses root_ and each template instance gets a context of its own, so two
// instances of one template can use the same ids inside.
class Builder {
public:
    Builder(World& w, std::string file) : w_(w), file_(std::move(file)) {}

    // `path` is the parent's path, used in messages and grown as "Level/Door". `depth` counts
    // template nesting only; children keep their parent's depth. The order is fixed: template,
    // object keys, components, overrides, children, so what an instance says lands on top of what
    // its template built.
    Object* Build(const Json& j, Object* parent, LoadContext& ctx, const std::string& path, int depth) {
        if (!error_.empty()) return nullptr;
        if (!j.is_object()) return Fail(path, "", "", "an object must be a JSON object");
        std::string name = "Object";
        if (j.contains("name")) {
            if (!j["name"].is_string()) return Fail(path, "", "name", "expected a string");
            name = j["name"].get<std::string>();
        }
        std::string here = path.empty() ? name : path + "/" + name;
        Object* o = nullptr;
        if (j.contains("template")) {
            if (!j["template"].is_string()) return Fail(here, "", "template", "expected a template name");
            std::string tname = j["template"].get<std::string>();
            // A template that contains itself, directly or through a child, gains one level per
            // round and stops here at depth 17 instead of overflowing the stack.
            if (depth > 16) return Fail(here, "", "template", "templates nest too deep (a loop?)");
            std::string err;
            const Json* t = Templates::Get(tname, err);
            if (!t) return Fail(here, "", "template", err);
            contexts_.emplace_back();
            LoadContext& inner = contexts_.back();
            // Messages take their file name from file_, so it names the template while the
            // template is built and the outer document again afterwards.
            std::string savedFile = file_;
            file_ = "templates/" + tname + ".json";
            // The empty path makes error paths start at the template's own root. With a null
            // parent, the nested call is the one that records the new root, so it is not added a
            // second time here.
            o = Build(*t, parent, inner, "", depth + 1);
            file_ = savedFile;
            if (!o) return nullptr;
            // With nested templates the outer call runs last, so the object ends up with the name
            // of the outermost template.
            o->SetTemplateName(tname);
            // Without this test an unnamed instance would lose its template's name to the default
            // "Object".
            if (j.contains("name")) o->SetName(name);
        } else {
            o = w_.CreateObject(name, parent);
            // Children are not recorded, since they go when their root is destroyed.
            if (!parent) roots_.push_back(o);
            created_.push_back(o);
        }
        if (j.contains("id")) {
            if (!j["id"].is_string()) return Fail(here, "", "id", "expected a string");
            // The id goes into the context of the document that places the object, not into the
            // template's own, so neighbours in that document can refer to the instance.
            ctx.AddObject(j["id"].get<std::string>(), o);
        }
        if (!ApplyObjectKeys(j, *o, here)) return nullptr;
        if (j.contains("components")) {
            const Json& comps = j["components"];
            if (!comps.is_array()) return Fail(here, "", "components", "expected a list");
            for (const Json& c : comps)
                if (!AddComponent(c, *o, ctx, here)) return nullptr;
        }
        // Overrides run after the components and before the children below, so they reach the
        // template's objects and components just added here, but not children listed in this same
        // object.
        if (j.contains("overrides")) {
            const Json& ov = j["overrides"];
            if (!ov.is_object()) return Fail(here, "", "overrides", "expected an object");
            for (auto it = ov.begin(); it != ov.end(); ++it)
                if (!Override(it.key(), it.value(), *o, ctx, here)) return nullptr;
        }
        if (j.contains("children")) {
            const Json& kids = j["children"];
            if (!kids.is_array()) return Fail(here, "", "children", "expected a list");
            for (const Json& k : kids)
                if (!Build(k, o, ctx, here, depth)) return nullptr;
        }
        return o;
    }

    // Runs once the whole tree is built, so a reference may name an object that comes later in the
    // document. The document's own context goes first, then the templates' in the order they were
    // entered; the first complaint ends it.
    bool Resolve() {
        for (auto* ctx : allContexts()) {
            for (auto& f : ctx->deferred()) {
                std::string e = f();
                if (!e.empty()) {
                    Fail("", "", "", e);
                    return false;
                }
            }
        }
        return error_.empty();
    }

    // Destroys the roots newest first. The list is then emptied, so a second call does nothing.
    void Undo() {
        for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) w_.DestroyImmediate(*it);
        roots_.clear();
    }

    LoadContext& root() { return root_; }
    const std::string& error() const { return error_; }
    const std::vector<Object*>& roots() const { return roots_; }

private:
    std::vector<LoadContext*> allContexts() {
        std::vector<LoadContext*> v{&root_};
        for (auto& c : contexts_) v.push_back(&c);
        return v;
    }

    // Keeps the first error only. A full line reads "file: object 'A/B': component 'C': field 'd':
    // message", with empty parts left out. The nullptr result lets Build return it directly; bool
    // callers add ", false".
    std::nullptr_t Fail(const std::string& path, const std::string& comp, const std::string& field,
                        const std::string& msg) {
        if (!error_.empty()) return nullptr;
        error_ = file_;
        if (!path.empty()) error_ += ": object '" + path + "'";
        if (!comp.empty()) error_ += ": component '" + comp + "'";
        if (!field.empty()) error_ += ": field '" + field + "'";
        error_ += ": " + msg;
        return nullptr;
    }

    bool ApplyObjectKeys(const Json& j, Object& o, const std::string& here) {
        // Keys are checked before any is applied, so a misspelt one changes nothing. "comment" is
        // accepted but not read here, and "tiledShape" is meant for the Tiled map conversion.
        static constexpr std::string_view known[] = {
            "name",     "id",         "tag",      "active",    "position", "rotation",  "scale",
            "template", "components", "children", "overrides", "comment",  "tiledShape"};
        if (const std::string* k = FirstUnknownKey(j, known))
            return Fail(here, "", *k, "unknown object key (allowed: " + KeyList(known) + ")"), false;
        // A single number for rotation or scale: finite, within a float (a larger one would not convert).
        auto number = [](const Json& v, float& out) {
            if (!v.is_number()) return false;
            out = SafeFloat(v);
            return std::isfinite(out);
        };
        Transform& t = o.transform();
        if (j.contains("tag")) {
            if (!j["tag"].is_string()) return Fail(here, "", "tag", "expected a string"), false;
            o.SetTag(j["tag"].get<std::string>());
        }
        if (j.contains("position")) {
            // z starts from the object's present value, so a two-number position keeps the depth a
            // template gave it.
            float f[3] = {0, 0, t.localPosition().z};
            if (auto e = ReadFloats(j["position"], f, 2, 3); !e.empty())
                return Fail(here, "", "position", e), false;
            t.SetLocalPosition(Vec3(f[0], f[1], f[2]));
        }
        if (j.contains("rotation")) {
            const Json& r = j["rotation"];
            float deg = 0;
            if (r.is_number()) {
                if (!number(r, deg)) return Fail(here, "", "rotation", "expected a finite number"), false;
                t.SetLocalRotation(deg);
            } else {
                float f[3] = {0, 0, 0};
                if (auto e = ReadFloats(r, f, 3, 3); !e.empty()) return Fail(here, "", "rotation", e), false;
                t.SetLocalEulerAngles(Vec3(f[0], f[1], f[2]));
            }
        }
        if (j.contains("scale")) {
            const Json& s = j["scale"];
            float v = 1;
            if (s.is_number()) {
                if (!number(s, v)) return Fail(here, "", "scale", "expected a finite number"), false;
                // One number scales x and y and sets z to 1; 2 gives (2, 2, 1). A two-number list
                // also leaves z at 1.
                t.SetLocalScale(Vec3(v, v, 1));
            } else {
                float f[3] = {1, 1, 1};
                if (auto e = ReadFloats(s, f, 2, 3); !e.empty()) return Fail(here, "", "scale", e), false;
                t.SetLocalScale(Vec3(f[0], f[1], f[2]));
            }
        }
        if (j.contains("active")) {
            if (!j["active"].is_boolean()) return Fail(here, "", "active", "expected a boolean"), false;
            o.SetActive(j["active"].get<bool>());
        }
        return true;
    }

    // Shared by new components and overrides. `allowType` skips the "type" key of a component
    // entry; in an override that key is looked up like a field. Fields set before a bad one stay
    // set, which is fine only because the caller then drops the whole load.
    bool SetFields(const Json& c, Component& comp, const ComponentType& type, LoadContext& ctx,
                   const std::string& here, bool allowType) {
        for (auto it = c.begin(); it != c.end(); ++it) {
            const std::string& key = it.key();
            if (allowType && key == "type") continue;
            // Handled before the registered fields, so a component type that registers a field
            // called "enabled" would never have it read.
            if (key == "enabled") {
                if (!it.value().is_boolean()) return Fail(here, type.name, key, "expected a boolean"), false;
                comp.SetEnabled(it.value().get<bool>());
                continue;
            }
            const FieldInfo* f = type.Field(key);
            if (!f) {
                // The message lists what the type accepts, starting with "enabled", which is not
                // in its field list.
                std::string allowed = "enabled";
                for (const FieldInfo& fi : type.fields) allowed += ", " + fi.name;
                return Fail(here, type.name, key, "unknown field (allowed: " + allowed + ")"), false;
            }
            // The reader returns an empty string on success. It gets the context so that
            // references can be settled later by Resolve.
            std::string e = f->read(comp, it.value(), ctx);
            if (!e.empty()) return Fail(here, type.name, key, e), false;
        }
        return true;
    }

    bool AddComponent(const Json& c, Object& o, LoadContext& ctx, const std::string& here) {
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
            return Fail(here, "", "components", "each component needs a \"type\""), false;
        std::string tn = c["type"].get<std::string>();
        const ComponentType* type = ComponentRegistry::Get().Find(tn);
        if (!type) return Fail(here, tn, "", "unknown component type"), false;
        Component* comp = ComponentRegistry::Get().Add(o, tn);
        return SetFields(c, *comp, *type, ctx, here, true);
    }

    // The key is "Type" for the object itself or "child/path:Type" for one below it:
    // "Arm/Hand:Sprite" splits into path "Arm/Hand" and type "Sprite". The last colon splits, so a
    // child name may contain one.
    bool Override(const std::string& key, const Json& fields, Object& o, LoadContext& ctx,
                  const std::string& here) {
        std::string path, tn = key;
        if (auto colon = key.rfind(':'); colon != std::string::npos) {
            path = key.substr(0, colon);
            tn = key.substr(colon + 1);
        }
        Object* target = &o;
        if (!path.empty()) {
            Transform* t = o.transform().Find(path);
            if (!t) return Fail(here, tn, "", "no child \"" + path + "\" to override"), false;
            target = &t->gameObject();
        }
        const ComponentType* type = ComponentRegistry::Get().Find(tn);
        if (!type) return Fail(here, tn, "", "unknown component type"), false;
        Component* comp = nullptr;
        // Takes the first component of the type. When an object has two of them, the second cannot
        // be overridden this way.
        for (auto& c : target->components())
            if (c->type() == type) {
                comp = c.get();
                break;
            }
        // An override never adds a component; that takes a "components" entry.
        if (!comp) return Fail(here, tn, "", "the template has no such component to override"), false;
        if (!fields.is_object()) return Fail(here, tn, "", "overrides must be an object of fields"), false;
        return SetFields(fields, *comp, *type, ctx, here, false);
    }

    World& w_;
    // The file that messages name; changes while a template is being built.
    std::string file_;
    std::string error_;
    LoadContext root_;
    // A deque, because adding at its end does not move earlier contexts: Build keeps a reference
    // to one while nested templates append more.
    std::deque<LoadContext> contexts_;
    std::vector<Object*> roots_;
    std::vector<Object*> created_;
};

// Returns nullopt with `error` set when the file is absent or does not parse. Templates::Get
// searches for the words "file not found", so the two texts must change together.
std::optional<Json> ParseFile(const std::string& relative, std::string& error) {
    auto text = Assets::ReadText(relative);
    if (!text) {
        error = relative + ": file not found";
        return std::nullopt;
    }
    return ParseJson(*text, relative, &error);
}

}  // namespace

void SceneLoader::AddSource(Source s) {
    Sources().push_back(std::move(s));
}
void SceneLoader::ClearSources() {
    Sources().clear();
}

bool SceneLoader::LoadDocument(World& w, const Json& doc, const std::string& file, std::string* error) {
    // With no separate name given, the file name also becomes the scene name.
    return LoadDocumentAs(w, doc, file, file, error);
}

// The new scene is built beside the old one, which is cleared only after building and resolving
// have both succeeded. That order is what leaves the world as it was when the data is bad.
bool SceneLoader::LoadDocumentAs(World& w, const Json& doc, const std::string& file, const std::string& name,
                                 std::string* error) {
    std::string err;
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
        err = file + ": a scene needs an \"objects\" list";
        Log::Error(err);
        if (error) *error = err;
        return false;
    }
    Builder b(w, file);
    // Opens a build that must be closed by one EndBuild on either way out. The try block below
    // keeps a thrown standard exception from skipping it.
    w.BeginBuild();
    bool ok = false;
    std::string why;
    // A field reader that throws (a library type error, say) fails the load like bad data, never the frame.
    try {
        for (const Json& o : doc["objects"])
            if (!b.Build(o, nullptr, b.root(), "", 0)) break;
        ok = b.error().empty() && b.Resolve();
        why = b.error();
    } catch (const std::exception& e) {
        why = file + ": " + e.what();
    }
    if (!ok) {
        // The half-built objects must go before the build closes, or EndBuild would find them
        // still in the world.
        b.Undo();
        w.EndBuild();
        Log::Error(why);
        if (error) *error = why;
        return false;
    }
    // The new objects stay while the old scene goes.
    w.ClearScene(b.roots());
    // Set before EndBuild, so objects that wake then read the new scene name and not the old one.
    w.SetSceneName(name);
    w.EndBuild();
    return true;
}

bool SceneLoader::Load(World& w, const std::string& name, std::string* error) {
    std::string err, file;
    std::optional<Json> doc;
    for (auto& s : Sources()) {
        doc = s(name, file, err);
        // A source that sets an error has claimed the name, so the search ends and the load fails;
        // falling through to a scene file of the same name would hide the bad data.
        if (doc || !err.empty()) break;
    }
    if (!doc && err.empty()) {
        file = "scenes/" + name + ".json";
        doc = ParseFile(file, err);
    }
    if (!doc) {
        Log::Error(err);
        if (error) *error = err;
        return false;
    }
    return LoadDocumentAs(w, *doc, file, name, error);
}

// Asks each source for the full document, so this can cost as much as converting a level. A name
// whose data is bad still counts as existing.
bool SceneLoader::Exists(const std::string& name) {
    for (auto& s : Sources()) {
        std::string file, err;
        if (s(name, file, err) || !err.empty()) return true;
    }
    return Assets::Find("scenes/" + name + ".json").has_value();
}

void SceneLoader::Install(World& w) {
    // The error text is not passed on here because Load has already logged it.
    w.SetSceneLoader([](World& world, const std::string& name) { return Load(world, name); });
}

// A hit leaves `error` untouched. Failures are not cached, so the next request reads the file
// again and a template added or mended meanwhile is found.
const Json* Templates::Get(const std::string& name, std::string& error) {
    auto& cache = TemplateCache();
    if (auto it = cache.find(name); it != cache.end()) return &it->second;
    auto j = ParseFile("templates/" + name + ".json", error);
    if (!j) {
        // Only the missing-file message is reworded; a parse error keeps its own text.
        if (error.find("file not found") != std::string::npos) error = "missing template \"" + name + "\"";
        return nullptr;
    }
    return &(cache[name] = std::move(*j));
}

void Templates::Register(const std::string& name, Json doc) {
    // Replaces an entry of the same name, unlike Adopt. Pointers from Get then see the new
    // contents.
    TemplateCache()[name] = std::move(doc);
}
void Templates::ClearCache() {
    // Pointers returned by Get dangle after this, so it must not run while an object is being
    // built.
    TemplateCache().clear();
}

std::map<std::string, Json> Templates::ParseAll() {
    std::map<std::string, Json> out;
    for (const std::string& name : Assets::List("templates", ".json")) {
        std::string error;
        if (auto j = ParseFile("templates/" + name + ".json", error)) out.emplace(name, std::move(*j));
    }
    return out;
}

void Templates::Adopt(std::map<std::string, Json> parsed) {
    // merge moves over only names the cache lacks; the rest are dropped with `parsed`. Existing
    // entries stay in place, so pointers to them stay good.
    TemplateCache().merge(parsed);
}

Object* Instantiate(const TemplateRef& t, Vec3 position, float rotationDeg, Object* parent) {
    Object* o = Instantiate(t, parent);
    if (!o) return nullptr;
    // Runs after the template is fully built, so these values replace the template's own position
    // and rotation.
    o->transform().SetPosition(position);
    o->transform().SetRotation(rotationDeg);
    return o;
}

// Builds into the current world and returns nullptr without a log line when there is none.
Object* Instantiate(const TemplateRef& t, Object* parent) {
    World* w = World::current();
    if (!w) return nullptr;
    if (!t.valid()) {
        Log::Error("instantiate: no template given");
        return nullptr;
    }
    Builder b(*w, "templates/" + t.name + ".json");
    w->BeginBuild();
    Object* o = nullptr;
    bool ok = false;
    std::string why;
    try {
        // Wrapping the name in a one-key object sends it down the same path as an instance in a
        // scene, so the template name is recorded and the nesting limit applies.
        o = b.Build(Json{{"template", t.name}}, parent, b.root(), "", 0);
        ok = o && b.error().empty() && b.Resolve();
        why = b.error();
    } catch (const std::exception& e) {
        why = "templates/" + t.name + ".json: " + e.what();
    }
    if (!ok) {
        if (o) w->DestroyImmediate(o);
        b.Undo();
        w->EndBuild();
        Log::Error(why);
        return nullptr;
    }
    w->EndBuild();
    return o;
}

}  // namespace eng
