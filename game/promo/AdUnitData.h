#pragma once
// One house ad as the remote list and the save data hold it, and its stored form with the two flags.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

struct AdUnitData {
    std::string id;          // unique; also its image file's name
    std::string url_image;   // where its picture is downloaded from
    std::string link;        // opened when the ad is pressed
    std::string text;        // the caption
    int32_t likeliness = 0;  // taken with chance 1/likeliness when the choice reaches it (below 1: always)

    bool operator==(const AdUnitData&) const = default;
};

struct AdUnit {
    AdUnitData data;
    bool clicked = false;  // never offered again
    bool loaded = false;   // its picture is on disk

    bool operator==(const AdUnit&) const = default;
};

// Fields are matched by name; a missing field, or one of the wrong type, keeps its empty value.
void from_json(const nlohmann::json& j, AdUnitData& d);
void to_json(nlohmann::json& j, const AdUnitData& d);
void to_json(nlohmann::ordered_json& j, const AdUnitData& d);
void from_json(const nlohmann::json& j, AdUnit& u);
void to_json(nlohmann::json& j, const AdUnit& u);
void to_json(nlohmann::ordered_json& j, const AdUnit& u);
