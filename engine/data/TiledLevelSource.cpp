/*
 * Converts Tiled maps into scene documents for the scene loader. The result starts with one
 * instance of a level template, which takes the map's properties, followed by an instance for each
 * map object. An InstanceBuilder first lists the components in the template, and that list decides
 * where shapes and properties go, so LoadTemplate must come before its other steps. Problems are
 * appended to a shared list while conversion carries on, so one pass can report many; a document
 * comes out only if nothing was added. Install offers all this to SceneLoader as a source.
 */
#include "engine/data/TiledLevelSource.h"

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/data/Assets.h"
#include "engine/data/SceneLoader.h"
#include "engine/platform/FileText.h"

namespace eng {

// The sign flips because Tiled turns clockwise with y down. The result lies above -180 and up to
// 180: 270 becomes -270 and then 90, while 180 becomes -180 and then 180.
float TiledFrame::ToWorldAngle(float tiledDeg) {
    // fmod keeps the result strictly between -360 and 360, so a single correction by 360 is enough
    // below.
    float a = std::fmod(-tiledDeg, 360.0f);
    if (a <= -180.0f) a += 360.0f;
    if (a > 180.0f) a -= 360.0f;
    return a == 0.0f ? 0.0f : a;  // no -0 in scene documents
}

Vec2 TiledFrame::RotateTiled(Vec2 p, float tiledDeg) {
    // With y down, the usual rotation matrix turns clockwise on screen.
    float r = tiledDeg * kDeg2Rad, c = std::cos(r), s = std::sin(r);
    // For example (1, 0) turned by 90 gives (0, 1), which is downwards on screen.
    return {p.x * c - p.y * s, p.x * s + p.y * c};
}

namespace {

// The collider classes shapes become, and their registered fields.
constexpr const char* kBox = "BoxCollider2D";
constexpr const char* kCircle = "CircleCollider2D";
constexpr const char* kPolygon = "PolygonCollider2D";
constexpr const char* kEdge = "EdgeCollider2D";
// SetCollider checks that the collider type is registered but not these field names; a wrong one
// shows up only when the scene loader reads the document.
constexpr const char* kSizeField = "size";
constexpr const char* kRadiusField = "radius";
constexpr const char* kPointsField = "points";
constexpr const char* kOffsetField = "offset";
// A template's key: "scale" makes rectangles and circles scale the instance (a 1x1 block whose sprite and
// collider grow together); "collider" (the default) sizes the root's collider only.
constexpr const char* kTiledShapeKey = "tiledShape";
constexpr const char* kShapeByScale = "scale";
constexpr const char* kShapeByCollider = "collider";

// A component somewhere in a template's tree: the child path ("" for the root) and its type.
struct TemplateComponent {
    // Child names joined with "/", in the form the scene loader's override keys use.
    std::string path;
    std::string type;
};

// A direct child of the root gets no leading slash, so "Arm" and then "Arm/Hand".
std::string ChildPath(const std::string& parent, const std::string& name) {
    return parent.empty() ? name : parent + "/" + name;
}

// The name an object of a template document ends up with (as the scene loader names it).
std::string ObjectName(const Json& j, int depth, std::string& error) {
    // An object's own name wins over its template's, as in Builder::Build. If the two rules drift
    // apart, override paths made here will not find their child.
    if (j.contains("name") && j["name"].is_string()) return j["name"].get<std::string>();
    if (j.contains("template") && j["template"].is_string() && depth < 16) {
        const Json* t = Templates::Get(j["template"].get<std::string>(), error);
        // The empty name is no signal by itself; the caller looks at `error`, which must therefore
        // be empty when the walk begins.
        if (!t) return "";
        return ObjectName(*t, depth + 1, error);
    }
    return "Object";
}

// Lists the components of an object document in the order the scene loader builds them.
bool CollectComponents(const Json& j, const std::string& path, int depth, std::vector<TemplateComponent>& out,
                       std::string& error) {
    if (!j.is_object()) return true;  // the scene loader reports malformed templates
    // Children keep their parent's depth and only templates add to it, so this ends a template
    // that contains itself, even through a child.
    if (depth > 16) {
        error = "templates nest too deep (a loop?)";
        return false;
    }
    // The template's components come first, then the object's own, then the children's. A plain
    // property name goes to the first match, so this order decides which component gets it.
    if (j.contains("template") && j["template"].is_string()) {
        const Json* t = Templates::Get(j["template"].get<std::string>(), error);
        if (!t || !CollectComponents(*t, path, depth + 1, out, error)) return false;
    }
    if (j.contains("components") && j["components"].is_array())
        for (const Json& c : j["components"])
            if (c.is_object() && c.contains("type") && c["type"].is_string())
                out.push_back({path, c["type"].get<std::string>()});
    if (j.contains("children") && j["children"].is_array())
        for (const Json& k : j["children"]) {
            std::string name = ObjectName(k, depth, error);
            if (!error.empty()) return false;
            if (!CollectComponents(k, ChildPath(path, name), depth, out, error)) return false;
        }
    return true;
}

// Gives [[x, y], ...], the form used for the colliders' point lists.
Json PointList(const std::vector<Vec2>& pts) {
    Json a = Json::array();
    for (Vec2 p : pts) a.push_back(Json::array({p.x, p.y}));
    return a;
}

// Builds one instance (of the level template or of a map object), collecting its problems.
class InstanceBuilder {
public:
    // Keeps references to the map and the error list, so both must outlive the builder.
    InstanceBuilder(std::string where, std::string templateName, const TiledMap& map,
                    std::vector<std::string>& errors)
        : where_(std::move(where)), template_(std::move(templateName)), map_(map), errors_(errors) {}

    // Must succeed before shapes or properties are applied: with an empty component list,
    // properties would be reported as unknown and colliders added twice over the template's own.
    bool LoadTemplate() {
        std::string err;
        const Json* t = Templates::Get(template_, err);
        if (t && !CollectComponents(*t, "", 1, components_, err)) t = nullptr;
        if (!t) return Error(err);
        // The nearest "tiledShape" along the template chain decides how a rectangle or circle fits it.
        for (int depth = 0; t && depth < 16; ++depth) {
            if (t->contains(kTiledShapeKey)) {
                const Json& v = (*t)[kTiledShapeKey];
                // Any other value is an error and not a silent default, since it would give shapes
                // the wrong meaning.
                if (!v.is_string() || (v != kShapeByScale && v != kShapeByCollider))
                    return Error(std::string("template '") + template_ + "': \"" + kTiledShapeKey +
                                 "\" must be \"" + kShapeByScale + "\" or \"" + kShapeByCollider + "\"");
                scaleWithShape_ = v == kShapeByScale;
                break;
            }
            // The chain ends at a template that is not itself an instance; with no key found on
            // the way, shapes size the collider.
            if (!t->contains("template") || !(*t)["template"].is_string()) break;
            t = Templates::Get((*t)["template"].get<std::string>(), err);
        }
        return true;
    }

    // The shape scales the whole instance (sprite and collider alike) rather than sizing its collider.
    bool ScalesWithShape() const { return scaleWithShape_; }
    void SetScale(Vec2 s) { scale_ = s; }

    // The root's collider of one of these kinds, if the template has one.
    const char* RootHas(std::initializer_list<const char*> kinds) const {
        // Kinds are tried in the order given. Colliders on children do not count, as the shape
        // describes the root only.
        for (const char* k : kinds)
            for (const auto& c : components_)
                if (c.path.empty() && c.type == k) return k;
        return nullptr;
    }

    // Sets a collider's fields: an override when the template has one, else a component added to the
    // instance.
    void SetCollider(const char* kind, Json fields) {
        // Caught here so that the message can name the map object.
        if (!ComponentRegistry::Get().Find(kind)) {
            Error(std::string("collider type '") + kind + "' is not registered");
            return;
        }
        if (RootHas({kind})) {
            // Merges field by field, so the template's other collider settings stay as they are.
            for (auto& [k, v] : fields.items()) overrides_[kind][k] = v;
        } else {
            fields["type"] = kind;
            added_.push_back(std::move(fields));
            // The new collider joins the list so that a map property can still set one of its
            // fields. The resulting override works because the scene loader adds an instance's
            // components before it applies its overrides.
            components_.push_back({"", kind});
        }
    }

    // Turns each property into an override of one component field. One that fails is reported and
    // skipped, and the rest are still checked.
    void ApplyProperties(const std::vector<TiledProperty>& props) {
        std::map<std::string, std::string> setBy;  // "path:Type.field" -> the property that set it
        for (const auto& p : props) {
            std::string where = "property '" + p.name + "'";
            std::string path, type, field;
            if (!Resolve(p.name, path, type, field, where)) continue;
            std::string key = path.empty() ? type : path + ":" + type;
            // Two spellings can reach the same field, such as "speed" and "Mover.speed". That is
            // an error, because otherwise the order of the properties would silently decide.
            auto [it, fresh] = setBy.emplace(key + "." + field, p.name);
            if (!fresh) {
                Error(where + ": sets " + key + "." + field + " like property '" + it->second + "'");
                continue;
            }
            Json value = p.value;
            if (p.type == "object") {
                // An object property holds a map id. 0 means none and becomes null; 7 becomes
                // {"ref": "7"}, which matches the string id ConvertObject gives that object.
                int id = p.value.get<int>();
                if (id == 0) {
                    value = nullptr;
                } else if (!map_.FindObject(id)) {
                    Error(where + ": no object with id " + std::to_string(id) + " in the map");
                    continue;
                } else {
                    value = Json{{"ref", std::to_string(id)}};
                }
            }
            // Replaces a value the shape may have set for the same field, so an explicit property
            // wins.
            overrides_[key][field] = std::move(value);
        }
    }

    // Adds only the keys that have content, so an untouched instance keeps its template's scale
    // and components. A scale written here replaces the template's own; it is not multiplied with
    // it.
    Json Finish(Json instance) const {
        if (scale_) instance["scale"] = {scale_->x, scale_->y};
        if (!added_.empty()) instance["components"] = added_;
        if (!overrides_.empty()) instance["overrides"] = overrides_;
        return instance;
    }

    // Returns false so that a failing step can report and return in one statement. Convert counts
    // these lines to decide whether the map is usable.
    bool Error(const std::string& msg) {
        errors_.push_back(where_ + ": " + msg);
        return false;
    }

private:
    // Finds the component and field a property name means. It accepts "speed", "Mover.speed" and
    // "Arm/Hand:Mover.speed". `path` must come in empty, as it is written only when a child is
    // meant.
    bool Resolve(const std::string& name, std::string& path, std::string& type, std::string& field,
                 const std::string& where) {
        auto& reg = ComponentRegistry::Get();
        // The dot is searched from the last colon on, so dots in child names do no harm:
        // "v1.2:Mover.speed" gives path "v1.2", type "Mover" and field "speed".
        if (auto dot = name.find('.', name.rfind(':') == std::string::npos ? 0 : name.rfind(':'));
            dot != std::string::npos) {
            std::string head = name.substr(0, dot);
            field = name.substr(dot + 1);
            type = head;
            if (auto colon = head.rfind(':'); colon != std::string::npos) {
                path = head.substr(0, colon);
                type = head.substr(colon + 1);
            }
            const ComponentType* ct = reg.Find(type);
            if (!ct) return Error(where + ": unknown component type '" + type + "'");
            bool found = false;
            // The path must match exactly, so "Mover.speed" means the root's component only; one
            // on a child needs its path in front.
            for (const auto& c : components_) found |= c.path == path && c.type == type;
            if (!found) {
                return Error(where + ": template '" + template_ + "' has no component '" + type + "'" +
                             (path.empty() ? "" : " on '" + path + "'"));
            }
            // "enabled" is not a registered field, but the scene loader accepts it on components.
            // It needs the component named in front, since a plain name is matched against
            // registered fields alone.
            if (field != "enabled" && !ct->Field(field))
                return Error(where + ": component '" + type + "' has no field '" + field + "'");
            return true;
        }
        // A plain field name: the root's components first, then the children's, in build order.
        for (int pass = 0; pass < 2; ++pass)
            for (const auto& c : components_) {
                if (c.path.empty() != (pass == 0)) continue;
                const ComponentType* ct = reg.Find(c.type);
                // The first match wins even if other components have a field of that name; those
                // are reached by writing the type or path.
                if (ct && ct->Field(name)) {
                    path = c.path;
                    type = c.type;
                    field = name;
                    return true;
                }
            }
        return Error(where + ": no component of template '" + template_ + "' has a field '" + name + "'");
    }

    std::string where_;
    std::string template_;
    const TiledMap& map_;
    std::vector<std::string>& errors_;
    std::vector<TemplateComponent> components_;
    Json overrides_ = Json::object();
    Json added_ = Json::array();
    bool scaleWithShape_ = false;
    std::optional<Vec2> scale_;
};

// By default one tile is one world unit. With 32-pixel tiles, a "ppu" of 16 makes a tile two units
// wide. A bad value is reported and the default used, so the remaining objects can still be
// checked.
float PixelsPerUnit(const TiledMap& map, const std::string& file, std::vector<std::string>& errors) {
    float ppu = static_cast<float>(map.tileWidth);
    if (const TiledProperty* p = map.Property("ppu")) {
        // The type is tested first because reading a number from a JSON string would throw.
        if ((p->type != "int" && p->type != "float") || p->value.get<double>() <= 0) {
            errors.push_back(file + ": map: property 'ppu': expected a positive number");
        } else {
            ppu = p->value.get<float>();
        }
    }
    return ppu;
}

// Fits the template to the drawn shape, either by scaling the instance or by setting its root
// collider. It relies on ConvertObject placing the instance at the centre of boxes and circles.
void ConvertShape(const TiledObject& o, const TiledFrame& f, InstanceBuilder& b) {
    using S = TiledObject::Shape;
    // Clears an offset the template's collider may have, which would push it away from the drawn
    // shape.
    Json zero = Json::array({0, 0});
    switch (o.shape) {
        case S::Rectangle:
            // A rectangle without area says nothing about size, so the template's collider stays
            // as it is.
            if (o.width <= 0 || o.height <= 0) return;
            if (b.ScalesWithShape()) {
                b.SetScale({f.ToWorldLength(o.width), f.ToWorldLength(o.height)});
                return;
            }
            // A template whose root has a polygon but no box keeps its polygon, set to the four
            // corners. At 32 pixels per unit, 64 by 32 gives half sizes 1 and 0.5, listed from
            // (-1, -0.5) round to (-1, 0.5). Otherwise the box is set, or added if absent.
            if (!b.RootHas({kBox}) && b.RootHas({kPolygon})) {
                float hw = f.ToWorldLength(o.width) / 2, hh = f.ToWorldLength(o.height) / 2;
                b.SetCollider(kPolygon,
                              {{kPointsField, PointList({{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}})},
                               {kOffsetField, zero}});
            } else {
                b.SetCollider(kBox, {{kSizeField, {f.ToWorldLength(o.width), f.ToWorldLength(o.height)}},
                                     {kOffsetField, zero}});
            }
            return;
        case S::Ellipse:
            if (o.width <= 0 || o.height <= 0) return;
            // The sides may differ by one percent of the longer one: 100 by 99.5 passes, 100 by 98
            // does not.
            if (std::abs(o.width - o.height) > 0.01f * std::max(o.width, o.height)) {
                b.Error("an ellipse must be a circle (width " + std::to_string(o.width) + ", height " +
                        std::to_string(o.height) + ")");
                return;
            }
            if (b.ScalesWithShape()) {
                // Width serves for both axes, so a difference within the tolerance does not
                // stretch the circle.
                b.SetScale({f.ToWorldLength(o.width), f.ToWorldLength(o.width)});
                return;
            }
            b.SetCollider(kCircle, {{kRadiusField, f.ToWorldLength(o.width) / 2}, {kOffsetField, zero}});
            return;
        case S::Polygon:
        // Closed outlines become polygon colliders and open lines edge colliders, even for a
        // template that scales with its shape.
        case S::Polyline: {
            std::vector<Vec2> pts;
            // Points are relative to the object's origin, so ConvertObject leaves the anchor at
            // zero for these shapes. The rotation stays on the instance and is not worked into the
            // points.
            for (Vec2 p : o.points) pts.push_back(f.ToLocal(p));
            b.SetCollider(o.shape == S::Polygon ? kPolygon : kEdge,
                          {{kPointsField, PointList(pts)}, {kOffsetField, zero}});
            return;
        }
        // These carry no outline to fit, so the template keeps its own size.
        case S::Point:
        case S::Tile:
        case S::Text:
            return;
    }
}

// Returns null when the object has no type or its template fails to load. Later problems still
// return an instance, but their error lines make Convert reject the map.
Json ConvertObject(const TiledObject& o, const TiledMap& map, const TiledFrame& f, const std::string& file,
                   std::vector<std::string>& errors) {
    std::string where = file + ": " + o.Describe();
    if (o.type.empty()) {
        errors.push_back(where + " has no template type");
        return nullptr;
    }
    InstanceBuilder b(where, o.type, map, errors);
    if (!b.LoadTemplate()) return nullptr;

    // Boxes and circles sit at their centre, so a template drawn around its origin fits the shape.
    Vec2 anchor{};
    using S = TiledObject::Shape;
    if (o.shape == S::Rectangle || o.shape == S::Ellipse || o.shape == S::Text)
        anchor = {o.width / 2, o.height / 2};
    if (o.shape == S::Tile)
        anchor = {o.width / 2, -o.height / 2};  // tile objects hang from their bottom-left
    // Tiled turns an object about its origin and not its centre, so the way to the centre must be
    // turned first. A 64 by 32 rectangle at (0, 0) turned by 90 has anchor (32, 16), which becomes
    // (-16, 32) in pixels.
    Vec2 pos = f.ToWorld(Vec2(o.x, o.y) + TiledFrame::RotateTiled(anchor, o.rotation));

    Json inst = {{"template", o.type}, {"id", std::to_string(o.id)}, {"position", {pos.x, pos.y}}};
    if (!o.name.empty()) inst["name"] = o.name;
    // A zero angle is left out, so the template's own rotation stays.
    if (float a = TiledFrame::ToWorldAngle(o.rotation); a != 0) inst["rotation"] = a;
    // The shape must come before the properties: they may set fields of a collider it adds, and
    // they override values it sets.
    ConvertShape(o, f, b);
    b.ApplyProperties(o.properties);
    return b.Finish(std::move(inst));
}

// The common end of both loaders. A missing text, a parse failure and conversion problems all come
// back as nullopt with lines in `errors`.
std::optional<Json> ParseAndConvert(const std::optional<std::string>& text, const std::string& file,
                                    std::vector<std::string>& errors) {
    if (!text) {
        errors.push_back(file + ": file not found");
        return std::nullopt;
    }
    std::string err;
    auto map = TiledMap::Parse(*text, file, err);
    if (!map) {
        errors.push_back(err);
        return std::nullopt;
    }
    return TiledLevelSource::Convert(*map, file, errors);
}

bool IsLevelId(const std::string& id) {
    // The empty test has to come first, because front() on an empty string is undefined.
    if (id.empty() || id.front() == '.') return false;
    // Separators and colons are refused so that an id stays a plain file name directly inside the
    // levels folder; "a/b" is no level.
    for (char c : id)
        if (c == '/' || c == '\\' || c == ':') return false;
    return true;
}

}  // namespace

std::optional<Json> TiledLevelSource::Convert(const TiledMap& map, const std::string& file,
                                              std::vector<std::string>& errors) {
    // The list may already hold lines from earlier maps, so success is judged by whether it grew
    // and not by whether it is empty.
    size_t before = errors.size();
    TiledFrame frame{PixelsPerUnit(map, file, errors), map.pixelHeight()};

    std::string levelTemplate = kDefaultLevelTemplate;
    std::vector<TiledProperty> levelFields;
    // "ppu" and "level_template" steer the conversion itself and are held back; the other
    // properties become fields of the level template's components.
    for (const auto& p : map.properties) {
        if (p.name == "ppu") continue;
        if (p.name == "level_template") {
            // A bad value is reported and the default template kept, so the other map properties
            // still get checked.
            if (p.type != "string" || p.value.get<std::string>().empty())
                errors.push_back(file + ": map: property 'level_template': expected a template name");
            else
                levelTemplate = p.value.get<std::string>();
            continue;
        }
        levelFields.push_back(p);
    }

    Json objects = Json::array();
    InstanceBuilder level(file + ": map", levelTemplate, map, errors);
    if (level.LoadTemplate()) {
        level.ApplyProperties(levelFields);
        // The level instance heads the list, so the scene loader builds it before the map's
        // objects.
        objects.push_back(level.Finish({{"template", levelTemplate}}));
    }
    for (const auto& o : map.objects) {
        Json inst = ConvertObject(o, map, frame, file, errors);
        // Objects that could not be converted are skipped and the loop goes on, to gather the
        // problems of the others too.
        if (!inst.is_null()) objects.push_back(std::move(inst));
    }
    if (errors.size() != before) return std::nullopt;
    return Json{{"objects", std::move(objects)}};
}

std::optional<Json> TiledLevelSource::LoadAsset(const std::string& file, std::vector<std::string>& errors) {
    return ParseAndConvert(Assets::ReadText(file), file, errors);
}

std::optional<Json> TiledLevelSource::LoadFile(const std::filesystem::path& path,
                                               std::vector<std::string>& errors) {
    // Reads straight from the given path and not through Assets, so the map need not be among the
    // game's assets.
    return ParseAndConvert(ReadFileText(path), path.string(), errors);
}

std::string TiledLevelSource::FileOf(const std::string& levelId) {
    return "levels/" + levelId + ".tmj";
}

bool TiledLevelSource::Exists(const std::string& levelId) {
    // The id is tested first, so a name with separators never reaches the asset look-up.
    return IsLevelId(levelId) && Assets::Find(FileOf(levelId)).has_value();
}

std::vector<std::string> TiledLevelSource::List() {
    return Assets::List("levels", ".tmj");
}

// Adds a source each time it is called, so once is enough until SceneLoader::ClearSources.
void TiledLevelSource::Install() {
    SceneLoader::AddSource(
        [](const std::string& name, std::string& file, std::string& error) -> std::optional<Json> {
            // Returning with `error` still empty tells the loader that the name is not a level,
            // and it goes on to the next source or the scenes folder.
            if (!Exists(name)) return std::nullopt;
            file = FileOf(name);
            std::vector<std::string> errors;
            auto doc = LoadAsset(file, errors);
            // The loader reports one line; the first problem is the one to fix first.
            if (!doc) error = errors.empty() ? file + ": cannot be converted" : errors.front();
            // When there is no document, `error` must not be empty here, or the loader would take
            // the level for a name this source does not know.
            return doc;
        });
}

}  // namespace eng
