/*
 * Checks the string-to-bool dictionary that keeps insertion order, and its conversion to parallel
 * lists of keys and values. Order matters because the pairs are saved in the order in which they
 * are iterated. Loading fills the lists first and then rebuilds the pairs from them, reporting
 * problems as text.
 */
#include "game/persistence/SerializableDictionary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/persistence/SerializableDictionary_string_bool.h"

using Dict = Kiv::SerializableDictionary_string_bool;

namespace {
std::vector<std::string> KeysOf(const Dict& d) {
    std::vector<std::string> out;
    for (const auto& [k, v] : d) out.push_back(k);
    return out;
}
}  // namespace

TEST(SerializableDictionary, KeepsInsertionOrderThroughReplaceAndRemove) {
    Dict d;
    d.Set("c", true);
    d.Set("a", true);
    EXPECT_TRUE(d.Add("b", false));
    // Add() refuses an existing key and leaves its value alone, while Set() overwrites it.
    EXPECT_FALSE(d.Add("a", false));
    d.Set("c", false);  // replaced in place
    EXPECT_EQ(KeysOf(d), (std::vector<std::string>{"c", "a", "b"}));
    EXPECT_FALSE(*d.Find("c"));
    EXPECT_TRUE(d.Remove("c"));
    EXPECT_FALSE(d.Remove("c"));
    // Indexing with an absent key adds it at the end.
    d["d"] = true;
    EXPECT_EQ(KeysOf(d), (std::vector<std::string>{"a", "b", "d"}));
    bool v = false;
    EXPECT_TRUE(d.TryGetValue("a", v));
    EXPECT_TRUE(v);
    EXPECT_FALSE(*d.Find("b"));
    EXPECT_TRUE(*d.Find("d"));
    EXPECT_FALSE(d.TryGetValue("zz", v));
    EXPECT_EQ(d.Count(), 3u);
}

TEST(SerializableDictionary, HooksTurnPairsIntoParallelListsAndBack) {
    Dict d;
    d.Set("level_2", true);
    d.Set("level_1", false);
    auto j = d.ToJson();
    EXPECT_EQ(j.dump(), R"({"keys":["level_2","level_1"],"values":[true,false]})");

    Dict back;
    std::vector<std::string> problems;
    ASSERT_TRUE(back.FromJson(nlohmann::json::parse(j.dump()), problems));
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(back, d);

    // The after-deserialise hook on its own: unequal lists pair up to the shorter, a repeat keeps the first.
    back.keys = {"x", "y", "x"};
    back.values = {true, false, false, true};
    back.OnAfterDeserialize(problems);
    EXPECT_EQ(KeysOf(back), (std::vector<std::string>{"x", "y"}));
    EXPECT_TRUE(*back.Find("x"));
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(
        problems[0],
        "there are 3 keys and 4 values after deserialization. Make sure that both key and value types are "
        "serializable.");
}

TEST(SerializableDictionary, FromJsonTreatsMissingListsAsEmpty) {
    Dict d;
    d.Set("old", true);
    std::vector<std::string> problems;
    // The old pair has to go even though the object brings no lists, or a reload would mix two
    // records.
    EXPECT_TRUE(d.FromJson(nlohmann::json::object(), problems));
    EXPECT_EQ(d.Count(), 0u);
    EXPECT_TRUE(problems.empty());
    EXPECT_FALSE(d.FromJson(nlohmann::json::array(), problems));
}
