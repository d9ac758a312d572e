#pragma once
// The project's sorting layers, back to front. A layer's value is its position relative to "Default" (so
// "Default" is 0, layers behind it are negative). The list comes from assets/config/sorting_layers.json
// ({"layers": [names, back to front]}); without that file only "Default" exists.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class SortingLayers {
public:
    // The layer's value; an unknown name logs once and counts as "Default".
    static int ValueOf(std::string_view name);
    // Names back to front.
    static const std::vector<std::string>& Names();
    // Replaces the table ("Default" is added at the back if missing).
    static void Set(std::vector<std::string> backToFront);
    // Reads config/sorting_layers.json from the assets; false (one log line) when it is missing or bad.
    static bool LoadFromAssets();
    // Changes whenever the table does, so callers can cache values.
    static uint32_t Generation();

    // A layer name's value, looked up again only when the name or the table changed (renderers keep one,
    // so thousands of them do not search the table every frame).
    struct Cache {
        std::string name;
        uint32_t generation = 0;
        int value = 0;
        int Get(const std::string& layerName) {
            uint32_t g = Generation();
            if (g != generation || layerName != name) {
                name = layerName;
                generation = g;
                value = ValueOf(layerName);
            }
            return value;
        }
    };
};

}  // namespace eng
