#pragma once
// The player's progress and settings: one record per process, stored whole as one JSON line in "GDB".
// Callers change fields in place on GD::Instance() and call Save().
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/persistence/SerializableDictionary_string_bool.h"

class GD {
public:
    // Stored members, in file order.
    bool sound_on = true;
    bool ads_on = true;
    std::string id_current_level = "level_1";
    int32_t index_current_color_theme = 0;
    int32_t index_current_skins = 0;
    int32_t num_running_of_game = 0;
    int32_t num_sessions = 0;
    int32_t review_hidden_for_running_number = -1;
    bool review_hidden_forever = false;
    Kiv::SerializableDictionary_string_bool levelsOpened;
    Kiv::SerializableDictionary_string_bool colorThemeOpened;
    Kiv::SerializableDictionary_string_bool starsTaken;
    Kiv::SerializableDictionary_string_bool skinsOpened;
    int32_t num_stars = 0;
    int64_t last_time_for_gift = -1;
    int32_t cnt_click_get_gift = 0;
    std::string myads_data;
    std::string user_property_date;

    static constexpr std::string_view nameFileData = "GDB";

    GD() = default;
    GD(const GD&) = default;
    GD(GD&&) = default;
    GD& operator=(const GD&) = default;
    GD& operator=(GD&&) = default;
    // A record gone before the batch it saved in ends is not written: the batch must not reach it.
    ~GD();

    // The record of the process, created with the defaults and loaded from "GDB" at the first call.
    static GD& Instance();
    // Writes the whole record to "GDB" now, replacing the file atomically. False (logged) if it fails.
    // Inside a Batch it only marks the record changed and returns true; the batch's end writes it.
    bool Save();

    // While one is open (the program holds one around each frame), saves are gathered and the record is
    // written once when the outermost batch ends: a frame that saves five times writes the file once, with
    // what the record holds by then.
    class Batch {
    public:
        Batch();
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
    };
    // Reads "GDB"; a record read from it replaces the contents of the instance (references stay valid).
    // False when the file is missing, blank or unreadable (the instance is left as it was).
    bool Load();

    nlohmann::ordered_json ToJson();
    void FromJson(const nlohmann::json& j, std::vector<std::string>& problems);

    // Tests only: forgets the instance so that the next Instance() loads afresh.
    static void ResetInstanceForTests();

private:
    template <class Self, class F>
    static void ForEachMember(Self& self, F&& f);

    static std::unique_ptr<GD> instance;
    static int batchDepth;
    static GD* pending;  // the record a batch owes a write
};
