/*
 * Turns the JSON text of a Tiled map into a TiledMap, or into an error message. Parse checks the
 * map's own fields, then ReadLayers walks the layer tree depth first, adds up the offsets and
 * appends what ReadObject builds to one flat list. The readers report trouble by throwing through
 * Fail; Parse catches it, puts the file name in front and drops the half-built map. One set of ids
 * goes through the whole walk, which keeps object ids unique across layers.
 */
#include "engine/data/TiledMap.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <set>

#include "engine/data/JsonNumbers.h"
#include "engine/core/JsonReader.h"

namespace eng {

using Json = nlohmann::json;

// Returns null when the name is absent. Parsing refuses repeated names, so the first match is the
// only one. The pointer leads into `properties` and must not outlive a change to that vector.
const TiledProperty* TiledObject::Property(std::string_view n) const {
    for (const auto& p : properties)
        if (p.name == n) return &p;
    return nullptr;
}

std::string TiledObject::Describe() const {
    std::string s = "object " + std::to_string(id);
    if (!name.empty()) s += " '" + name + "'";
    return s;
}

const TiledProperty* TiledMap::Property(std::string_view n) const {
    for (const auto& p : properties)
        if (p.name == n) return &p;
    return nullptr;
}

const TiledObject* TiledMap::FindObject(int id) const {
    for (const auto& o : objects)
        if (o.id == id) return &o;
    return nullptr;
}

namespace {

// Tiled places are named the way the editor shows them ("object 12 'door': property 'speed'"), not as JSON
// paths; Parse prefixes the file.
[[noreturn]] void Fail(const std::string& where, const std::string& message) {
    throw JsonLoadError(where.empty() ? message : where + ": " + message);
}

std::string Found(const Json& j) {
    return std::string(", found ") + j.type_name();
}

// A JSON number as a finite float; Tiled writes doubles, and one beyond a float must not be converted.
float FiniteFloat(const Json& v, const std::string& where, const std::string& what) {
    if (!v.is_number()) Fail(where, what + ": expected a number" + Found(v));
    float f = SafeFloat(v);
    if (!std::isfinite(f)) Fail(where, what + ": expected a finite number, found " + v.dump());
    return f;
}

// Only a missing key gives the fallback. A key that is there but holds null or text is an error,
// so a bad value is never read as 0.
float Number(const Json& j, const char* key, const std::string& where, float fallback = 0) {
    if (!j.contains(key)) return fallback;
    return FiniteFloat(j[key], where, std::string("'") + key + "'");
}

int Integer(const Json& j, const char* key, const std::string& where, int fallback = 0) {
    if (!j.contains(key)) return fallback;
    const Json& v = j[key];
    // The unsigned test has to come before the int64_t reads: 18446744073709551615 would wrap to
    // -1 there and pass the range check. A number written as 3.0 is a float to the JSON library
    // and is refused.
    const bool fits = v.is_number_integer() && !(v.is_number_unsigned() && v.get<uint64_t>() > INT32_MAX) &&
                      v.get<int64_t>() >= INT32_MIN && v.get<int64_t>() <= INT32_MAX;
    if (!fits) Fail(where, std::string("'") + key + "': expected a whole number" + Found(v));
    return static_cast<int>(v.get<int64_t>());
}

// `where` only names the place in an error, it is not a default: a missing key gives an empty
// string, which ReadObject takes as "not set" for class and type.
std::string String(const Json& j, const char* key, const std::string& where) {
    if (!j.contains(key)) return "";
    if (!j[key].is_string()) Fail(where, std::string("'") + key + "': expected a string" + Found(j[key]));
    return j[key].get<std::string>();
}

// Tiled writes "#AARRGGBB" (or "#RRGGBB"); the engine reads "#RRGGBBAA".
std::string ConvertColor(const std::string& s, const std::string& where) {
    auto hex = [](const std::string& t) {
        for (size_t i = 1; i < t.size(); ++i)
            if (!std::isxdigit(static_cast<unsigned char>(t[i]))) return false;
        return true;
    };
    if (s.size() == 7 && s[0] == '#' && hex(s)) return s + "ff";
    if (s.size() == 9 && s[0] == '#' && hex(s)) {
        std::string out(s);  // #AARRGGBB -> #RRGGBBAA
        // Moves the two alpha digits to the end: in "#80FF0000" the part after '#' turns left by
        // two, which gives "#FF000080".
        std::rotate(out.begin() + 1, out.begin() + 3, out.end());
        return out;
    }
    Fail(where, "expected a colour \"#AARRGGBB\", found \"" + s + "\"");
}

// The declared type decides which JSON kind the value must have, so later code can rely on the two
// matching. No "properties" key gives an empty list; one bad entry fails the whole map instead of
// being left out.
std::vector<TiledProperty> Properties(const Json& j, const std::string& owner) {
    std::vector<TiledProperty> out;
    if (!j.contains("properties")) return out;
    const Json& ps = j["properties"];
    if (!ps.is_array()) Fail(owner, "'properties': expected a list" + Found(ps));
    std::set<std::string> seen;
    for (const Json& p : ps) {
        if (!p.is_object() || !p.contains("name") || !p["name"].is_string())
            Fail(owner, "each property needs a \"name\"");
        TiledProperty prop;
        prop.name = p["name"].get<std::string>();
        std::string where = owner + ": property '" + prop.name + "'";
        // A second entry of the same name could never be found, since Property returns the first
        // match.
        if (!seen.insert(prop.name).second) Fail(where, "appears twice");
        prop.type = p.contains("type") ? String(p, "type", where) : "string";
        if (!p.contains("value")) Fail(where, "has no value");
        const Json& v = p["value"];
        const std::string& t = prop.type;
        if (t == "string" || t == "file") {
            if (!v.is_string()) Fail(where, "expected a string" + Found(v));
            prop.value = v;
        } else if (t == "int") {
            if (!v.is_number_integer()) Fail(where, "expected a whole number" + Found(v));
            prop.value = v;
        } else if (t == "float") {
            if (!v.is_number()) Fail(where, "expected a number" + Found(v));
            prop.value = v.get<double>();
        } else if (t == "bool") {
            if (!v.is_boolean()) Fail(where, "expected a boolean" + Found(v));
            prop.value = v;
        } else if (t == "color") {
            if (!v.is_string()) Fail(where, "expected a colour" + Found(v));
            prop.value = ConvertColor(v.get<std::string>(), where);
        } else if (t == "object") {
            // Only the kind is checked here, because the object referred to may sit in a layer
            // that has not been read yet.
            if (!v.is_number_integer()) Fail(where, "expected an object id" + Found(v));
            prop.value = v;
        } else {
            Fail(where, "property type '" + t + "' is not supported");
        }
        out.push_back(std::move(prop));
    }
    return out;
}

// The caller must know that `key` exists, as a const JSON object may not be indexed by a missing
// key. The points stay relative to their object, so no layer offset is added.
std::vector<Vec2> Points(const Json& j, const char* key, const std::string& where) {
    const Json& ps = j[key];
    if (!ps.is_array()) Fail(where, std::string("'") + key + "': expected a list of points" + Found(ps));
    std::vector<Vec2> out;
    for (const Json& p : ps) {
        if (!p.is_object() || !p.contains("x") || !p.contains("y") || !p["x"].is_number() ||
            !p["y"].is_number())
            Fail(where, std::string("'") + key + "': each point needs numbers \"x\" and \"y\"");
        out.push_back({FiniteFloat(p["x"], where, std::string("'") + key + "'"),
                       FiniteFloat(p["y"], where, std::string("'") + key + "'")});
    }
    return out;
}

// Id and name are read first so that every later error can name the object; until then only the
// layer is known.
TiledObject ReadObject(const Json& j, const std::string& layerWhere, const std::string& layerPath,
                       Vec2 offset) {
    if (!j.is_object()) Fail(layerWhere, "each object must be a JSON object");
    if (!j.contains("id") || !j["id"].is_number_integer())
        Fail(layerWhere, "an object has no whole-number \"id\"");
    TiledObject o;
    o.id = Integer(j, "id", layerWhere);
    o.name = String(j, "name", "object " + std::to_string(o.id));
    std::string where = o.Describe();
    if (j.contains("template"))
        Fail(where, "uses a Tiled object template (\"" + String(j, "template", where) +
                        "\"); detach it in Tiled, levels name their templates by class");
    // Tiled 1.9 renamed "type" to "class"; take whichever is set.
    std::string cls = String(j, "class", where), type = String(j, "type", where);
    if (!cls.empty() && !type.empty() && cls != type)
        Fail(where, "has both class '" + cls + "' and type '" + type + "'");
    o.type = cls.empty() ? type : cls;
    // The offset moves just the origin. Points are relative to (x, y) and the rotation turns about
    // it, so both follow without being changed.
    o.x = Number(j, "x", where) + offset.x;
    o.y = Number(j, "y", where) + offset.y;
    o.width = Number(j, "width", where);
    o.height = Number(j, "height", where);
    o.rotation = Number(j, "rotation", where);
    if (j.contains("visible")) {
        if (!j["visible"].is_boolean()) Fail(where, "'visible': expected a boolean" + Found(j["visible"]));
        o.visible = j["visible"].get<bool>();
    }
    // Absent and false mean the same here, whereas for polygon, polyline, gid and text the
    // presence of the key decides.
    auto flag = [&](const char* key) {
        if (!j.contains(key)) return false;
        if (!j[key].is_boolean())
            Fail(where, std::string("'") + key + "': expected a boolean" + Found(j[key]));
        return j[key].get<bool>();
    };
    // The first hit wins, so an object with both "polygon" and "gid" is a polygon. With no marker
    // at all the shape keeps its default, Rectangle, which is how Tiled writes one.
    if (j.contains("polygon")) {
        o.shape = TiledObject::Shape::Polygon;
        o.points = Points(j, "polygon", where);
        if (o.points.size() < 3) Fail(where, "a polygon needs at least 3 points");
    } else if (j.contains("polyline")) {
        o.shape = TiledObject::Shape::Polyline;
        o.points = Points(j, "polyline", where);
        if (o.points.size() < 2) Fail(where, "a polyline needs at least 2 points");
    } else if (flag("point")) {
        o.shape = TiledObject::Shape::Point;
    } else if (flag("ellipse")) {
        o.shape = TiledObject::Shape::Ellipse;
    } else if (j.contains("gid")) {
        o.shape = TiledObject::Shape::Tile;
    } else if (j.contains("text")) {
        o.shape = TiledObject::Shape::Text;
    }
    o.properties = Properties(j, where);
    o.layer = layerPath;
    return o;
}

// `parentPath` and `offset` describe the groups around these layers and grow on the way down,
// while `map` and `ids` are shared by every level of the recursion. Objects are appended in file
// order, those of a group at the group's place.
void ReadLayers(const Json& layers, const std::string& parentPath, Vec2 offset, TiledMap& map,
                std::set<int>& ids) {
    if (!layers.is_array())
        Fail(parentPath.empty() ? "" : "layer '" + parentPath + "'", "'layers': expected a list");
    for (const Json& l : layers) {
        if (!l.is_object()) Fail("", "each layer must be a JSON object");
        std::string name = String(l, "name", "a layer");
        std::string path = parentPath.empty() ? name : parentPath + "/" + name;
        std::string where = "layer '" + path + "'";
        std::string type = String(l, "type", where);
        // Offsets add up: a group at (10, 0) holding a layer at (0, 5) puts an object written at
        // (3, 4) at (13, 9).
        Vec2 off = offset + Vec2(Number(l, "offsetx", where), Number(l, "offsety", where));
        if (type == "group") {
            if (l.contains("layers")) ReadLayers(l["layers"], path, off, map, ids);
        } else if (type == "objectgroup") {
            if (!l.contains("objects")) continue;
            const Json& objs = l["objects"];
            if (!objs.is_array()) Fail(where, "'objects': expected a list" + Found(objs));
            for (const Json& oj : objs) {
                TiledObject o = ReadObject(oj, where, path, off);
                // This must come before the move below, because Describe still reads the object's
                // id and name.
                if (!ids.insert(o.id).second) Fail(o.Describe(), "the id is used twice");
                map.objects.push_back(std::move(o));
            }
        }
        // Tile and image layers are scenery for the editor; levels are made of objects.
    }
}

}  // namespace

std::optional<TiledMap> TiledMap::Parse(const std::string& text, const std::string& file,
                                        std::string& error) {
    // ParseJson gets the file name and `error` and reports bad syntax itself; the prefix in the
    // catch below is for what is thrown after this point.
    auto parsed = ParseJson(text, file, &error);
    if (!parsed) return std::nullopt;
    const Json& j = *parsed;
    try {
        if (!j.is_object()) Fail("", "a map must be a JSON object");
        if (j.contains("type") && j["type"] != "map")
            Fail("", "not a Tiled map (type " + j["type"].dump() + ")");
        TiledMap m;
        m.orientation = j.contains("orientation") ? String(j, "orientation", "") : "orthogonal";
        if (m.orientation != "orthogonal")
            Fail("", "only orthogonal maps are supported, this one is " + m.orientation);
        m.width = Integer(j, "width", "");
        m.height = Integer(j, "height", "");
        m.tileWidth = Integer(j, "tilewidth", "");
        m.tileHeight = Integer(j, "tileheight", "");
        if (m.width < 0 || m.height < 0) Fail("", "the map size is negative");
        // A missing size reads as 0. That passes for the map's width and height, but not for the
        // tile size.
        if (m.tileWidth <= 0 || m.tileHeight <= 0) Fail("", "'tilewidth' and 'tileheight' must be positive");
        m.properties = Properties(j, "map");
        if (!j.contains("layers")) Fail("", "the map has no \"layers\"");
        std::set<int> ids;
        ReadLayers(j["layers"], "", {}, m, ids);
        return m;
    } catch (const std::exception& e) {
        // Catching the base class also turns an exception from the JSON library into a message, so
        // it does not reach the caller.
        error = file + ": " + e.what();
        return std::nullopt;
    }
}

}  // namespace eng
