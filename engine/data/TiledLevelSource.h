#pragma once
// Levels as Tiled maps: the scene named by a level id is built from assets/levels/<id>.tmj.
//
// The scene is the shared level template (map property "level_template", default "level_base") followed by
// one template instance per map object:
// - the object's class (Tiled 1.8 "type", newer "class") names the template;
// - position and rotation in world units: 1 unit = "ppu" pixels (map property, default the tile width), the
//   origin at the map's bottom-left corner, y up, angles counter-clockwise. Rectangles, ellipses and tile
//   objects are placed at their centre; points, polygons and polylines at their Tiled (x, y);
// - custom properties set component fields: "Type.field" or "child/path:Type.field" name the component,
//   a plain "field" goes to the first component of the template (root first) that has such a field;
//   object-reference properties link to the object with that Tiled id;
// - shapes become colliders on the instance's root: a rectangle sets the template's BoxCollider2D (else its
//   PolygonCollider2D, else a BoxCollider2D is added), an ellipse (a circle) a CircleCollider2D, a polygon a
//   PolygonCollider2D, a polyline an EdgeCollider2D. Zero-sized rectangles and ellipses are just positions.
//   A template with "tiledShape": "scale" is instead scaled by its rectangle (width x height units) or circle
//   (diameter), so a unit-sized sprite and collider grow together;
// The map's own custom properties (other than "ppu" and "level_template") set fields of the level template.
// Colour properties arrive as "#RRGGBBAA", file properties as written in Tiled (relative to the map).
// Visibility is an editing aid in Tiled: hidden objects and layers still load. Tile and image layers are
// ignored. Every level needs a "StartPosition" and an "EndPoint" object (also accepted: "start_position",
// "end_point"); glorbit_levelcheck reports maps without them.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/TiledMap.h"

namespace eng {

// Tiled's frame (pixels, y down, clockwise) to the world's (units, y up, counter-clockwise): the one place
// where the two meet.
struct TiledFrame {
    float ppu = 32;         // pixels per world unit
    float mapHeightPx = 0;  // the map's height in pixels: Tiled's y = mapHeightPx is the world's y = 0

    Vec2 ToWorld(Vec2 tiled) const { return {tiled.x / ppu, (mapHeightPx - tiled.y) / ppu}; }
    // An offset in an object's own Tiled frame to the same offset in its world-aligned local frame.
    Vec2 ToLocal(Vec2 tiled) const { return {tiled.x / ppu, -tiled.y / ppu}; }
    float ToWorldLength(float px) const { return px / ppu; }
    // Tiled's clockwise degrees to counter-clockwise degrees in (-180, 180].
    static float ToWorldAngle(float tiledDeg);
    // Where a point given in an object's frame (rotated clockwise about its (x, y)) lies on the map.
    static Vec2 RotateTiled(Vec2 local, float tiledDeg);
};

class TiledLevelSource {
public:
    static constexpr const char* kDefaultLevelTemplate = "level_base";

    // Adds the level source to SceneLoader (call once at start-up): a scene name that is a level id with a
    // map in assets/levels loads that map.
    static void Install();
    // Whether a level of that id exists (the file is there; its contents are checked when it loads).
    static bool Exists(const std::string& levelId);
    // Every level id in assets/levels, sorted.
    static std::vector<std::string> List();
    // "levels/<id>.tmj", the asset path of a level.
    static std::string FileOf(const std::string& levelId);

    // Map to scene document. Every problem adds one line to `errors` (prefixed by `file`); nullopt if any.
    static std::optional<Json> Convert(const TiledMap& map, const std::string& file,
                                       std::vector<std::string>& errors);
    // Reads, parses and converts a map (asset path `file`, e.g. "levels/intro.tmj").
    static std::optional<Json> LoadAsset(const std::string& file, std::vector<std::string>& errors);
    // The same for a map file anywhere on disk (tools); messages name it by `path` as given.
    static std::optional<Json> LoadFile(const std::filesystem::path& path, std::vector<std::string>& errors);
};

}  // namespace eng
