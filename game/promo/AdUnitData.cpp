/*
 * Converts house ads between structs and JSON through the from_json and to_json functions that
 * nlohmann::json finds by argument type. Both writers are templates, so the sorted and the ordered
 * JSON types share one field list. Reading ignores failed fields, so even a wrong entry converts.
 */
#include "game/promo/AdUnitData.h"

#include "game/persistence/JsonHelper.h"

namespace {
template <class T>
void ReadField(const nlohmann::json& j, const char* name, T& out) {
    if (!j.is_object()) return;
    auto it = j.find(name);
    if (it != j.end()) JsonHelper::TryRead(*it, out);
}

template <class J>
void WriteData(J& j, const AdUnitData& d) {
    j = J::object();
    j["id"] = d.id;
    j["url_image"] = d.url_image;
    j["link"] = d.link;
    j["text"] = d.text;
    j["likeliness"] = d.likeliness;
}

template <class J>
void WriteUnit(J& j, const AdUnit& u) {
    j = J::object();
    J data;
    WriteData(data, u.data);
    j["data"] = data;
    j["clicked"] = u.clicked;
    j["loaded"] = u.loaded;
}
}  // namespace

void from_json(const nlohmann::json& j, AdUnitData& d) {
    // Cleared first, so a skipped field cannot keep an earlier value. {"id":"a","likeliness":"3"}
    // gives id "a" and likeliness 0; a bare number in the list gives an ad with an empty id.
    d = {};
    ReadField(j, "id", d.id);
    ReadField(j, "url_image", d.url_image);
    ReadField(j, "link", d.link);
    ReadField(j, "text", d.text);
    ReadField(j, "likeliness", d.likeliness);
}
void to_json(nlohmann::json& j, const AdUnitData& d) {
    WriteData(j, d);
}
void to_json(nlohmann::ordered_json& j, const AdUnitData& d) {
    WriteData(j, d);
}

void from_json(const nlohmann::json& j, AdUnit& u) {
    u = {};
    if (j.is_object())
        if (auto it = j.find("data"); it != j.end()) from_json(*it, u.data);
    ReadField(j, "clicked", u.clicked);
    ReadField(j, "loaded", u.loaded);
}
void to_json(nlohmann::json& j, const AdUnit& u) {
    WriteUnit(j, u);
}
void to_json(nlohmann::ordered_json& j, const AdUnit& u) {
    WriteUnit(j, u);
}
