#pragma once
// Scenes and templates from JSON. A scene is {"objects": [object, ...]}; a template file is one object.
// An object: {"name", "id", "tag", "active", "position": [x, y(, z)], "rotation": deg | [x, y, z],
//   "scale": s | [sx, sy], "components": [{"type": "Name", "enabled": bool, <field>: value, ...}],
//   "children": [object, ...]}
// or an instance of a template: {"template": "name", <the same keys as overrides>,
//   "overrides": {"Type" | "child/path:Type": {<field>: value}}}.
// Bad data fails the whole load with one line naming the file, the object and the field.
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "engine/core/World.h"
#include "engine/data/ComponentRegistry.h"

namespace eng {

class SceneLoader {
public:
    // Scenes come from assets/scenes/<name>.json unless a source added here answers the name first.
    static void Install(World& w);
    // A source turns a scene name into a scene document (levels from Tiled maps use this). It returns
    // nullopt when the name is not its own; `error` set means it is, but the data is bad.
    using Source =
        std::function<std::optional<Json>(const std::string& name, std::string& file, std::string& error)>;
    static void AddSource(Source s);
    static void ClearSources();

    // Builds a scene document into the world, replacing the scene (survivors stay). On failure the world is
    // left as it was and `error` says why.
    static bool LoadDocument(World& w, const Json& doc, const std::string& file,
                             std::string* error = nullptr);
    // The same under the scene name `name`, which the new objects already see when they wake.
    static bool LoadDocumentAs(World& w, const Json& doc, const std::string& file, const std::string& name,
                               std::string* error = nullptr);
    static bool Load(World& w, const std::string& name, std::string* error = nullptr);
    // Whether a scene of that name exists in any source.
    static bool Exists(const std::string& name);
};

class Templates {
public:
    // The parsed template, or nullptr with `error` set.
    static const Json* Get(const std::string& name, std::string& error);
    static void Register(const std::string& name, Json doc);  // in-memory templates (tests, tools)
    static void ClearCache();
    // Every template file, parsed, for a worker to read ahead of their first use. Touches nothing shared;
    // a file that does not parse is left out, for its first use to report.
    static std::map<std::string, Json> ParseAll();
    // Parsed templates into the cache (main thread); a name already there keeps what it has.
    static void Adopt(std::map<std::string, Json> parsed);
};

// Builds an object from a template; nullptr (and one log line) when the template is missing or bad.
Object* Instantiate(const TemplateRef& t, Vec3 position, float rotationDeg, Object* parent = nullptr);
Object* Instantiate(const TemplateRef& t, Object* parent = nullptr);

}  // namespace eng
