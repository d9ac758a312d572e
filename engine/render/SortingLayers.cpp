/*
 * Holds one process-wide list of layer names and turns a name into its offset from "Default". The
 * first lookup reads the list from the assets unless Set has already supplied one. A file that is
 * missing or bad leaves just "Default", and each replacement moves the generation on so cached
 * values are looked up again.
 */
#include "engine/render/SortingLayers.h"

#include <algorithm>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/core/JsonReader.h"
#include "engine/core/Log.h"
#include "engine/data/Assets.h"

namespace eng {
namespace {

struct Table {
    std::vector<std::string> names{"Default"};
    int defaultIndex = 0;
    uint32_t generation = 1;
    bool loaded = false;
    std::set<std::string, std::less<>> warned;
};

Table& T() {
    static Table t;
    return t;
}

Table& Loaded() {
    Table& t = T();
    if (!t.loaded) {
        t.loaded = true;
        SortingLayers::LoadFromAssets();
    }
    return t;
}

}  // namespace

void SortingLayers::Set(std::vector<std::string> names) {
    Table& t = T();
    // Set uses T(), not Loaded(), so a list given before the first lookup is not overwritten by
    // the file.
    t.loaded = true;
    if (std::find(names.begin(), names.end(), "Default") == names.end()) names.push_back("Default");
    t.names = std::move(names);
    // With Back, Default, Front the index is 1 and the values are -1, 0 and 1.
    t.defaultIndex = static_cast<int>(std::find(t.names.begin(), t.names.end(), "Default") - t.names.begin());
    // The new list may lack other names, so each unknown one may be logged again.
    t.warned.clear();
    ++t.generation;
}

bool SortingLayers::LoadFromAssets() {
    const char* file = "config/sorting_layers.json";
    auto text = Assets::ReadText(file);
    if (!text) {
        Log::Error(std::string("sorting layers: ") + file + " not found; only \"Default\" exists");
        Set({"Default"});
        return false;
    }
    std::string error;
    auto names = ReadJson(*text, file, &error, [](const JsonReader& r) {
        const JsonReader layers = r.RequireObject()["layers"];
        layers.RequireArray("a list of layer names");
        std::vector<std::string> out;
        for (size_t i = 0; i < layers.size(); ++i) {
            std::string n = layers[i].AsString();
            // ValueOf stops at the first match, so a second entry would never be reached.
            if (std::find(out.begin(), out.end(), n) != out.end())
                layers[i].Fail("\"" + n + "\" is listed twice");
            out.push_back(std::move(n));
        }
        return out;
    });
    if (!names) {
        Log::Error("sorting layers: " + error + "; only \"Default\" exists");
        Set({"Default"});
        return false;
    }
    Set(std::move(*names));
    return true;
}

int SortingLayers::ValueOf(std::string_view name) {
    Table& t = Loaded();
    for (size_t i = 0; i < t.names.size(); ++i)
        if (t.names[i] == name) return static_cast<int>(i) - t.defaultIndex;
    // insert reports true just the first time, which keeps a bad name from logging on each lookup.
    if (t.warned.insert(std::string(name)).second)
        Log::Error("sorting layers: no layer \"" + std::string(name) + "\"; using \"Default\"");
    return 0;
}

uint32_t SortingLayers::Generation() {
    return Loaded().generation;
}

const std::vector<std::string>& SortingLayers::Names() {
    return Loaded().names;
}

}  // namespace eng
