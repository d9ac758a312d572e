#pragma once
// A Tiled JSON map (.tmj) as written by Tiled 1.8 and later, reduced to what object-based levels use: the
// map's properties and every object of every object layer (group layers flattened, layer offsets applied).
// Coordinates stay Tiled's (pixels, y down, rotation clockwise); the level source converts them.
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"

namespace eng {

// A custom property. `type` is Tiled's: "string", "int", "float", "bool", "color", "file" or "object".
// `value` is normalised: colours become "#RRGGBBAA", object references the referenced id (0 = none).
struct TiledProperty {
    std::string name;
    std::string type;
    nlohmann::json value;
};

struct TiledObject {
    enum class Shape { Rectangle, Ellipse, Point, Polygon, Polyline, Tile, Text };

    int id = 0;
    std::string name;
    // The object's class ("type" in Tiled 1.8, "class" from 1.9).
    std::string type;
    // The top-left corner (bottom-left for tile objects), in map pixels, layer offsets included.
    float x = 0, y = 0;
    float width = 0, height = 0;
    // Degrees clockwise about (x, y).
    float rotation = 0;
    bool visible = true;
    Shape shape = Shape::Rectangle;
    // Polygon and polyline points relative to (x, y).
    std::vector<Vec2> points;
    std::vector<TiledProperty> properties;
    // The names of the layers holding it, outermost first, joined by '/'.
    std::string layer;

    const TiledProperty* Property(std::string_view n) const;
    // "object 12 'wall'" (or "object 12" when unnamed), for messages.
    std::string Describe() const;
};

struct TiledMap {
    int width = 0, height = 0;  // in tiles
    int tileWidth = 0, tileHeight = 0;
    std::string orientation;
    std::vector<TiledProperty> properties;
    // Every object of every object layer, in drawing order.
    std::vector<TiledObject> objects;

    float pixelHeight() const { return static_cast<float>(height * tileHeight); }
    const TiledProperty* Property(std::string_view n) const;
    const TiledObject* FindObject(int id) const;

    // Parses map text; `file` only names the map in the one-line error.
    static std::optional<TiledMap> Parse(const std::string& text, const std::string& file,
                                         std::string& error);
};

}  // namespace eng
