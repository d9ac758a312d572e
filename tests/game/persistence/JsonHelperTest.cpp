/*
 * Checks the conversion between vectors and JSON arrays, bare or wrapped in an object under
 * "array", and that malformed input gives no value rather than a partial one.
 */
#include "game/persistence/JsonHelper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(JsonHelper, ArrayFromClearJson) {
    EXPECT_EQ(JsonHelper::ArrayFromClearJson<int>("[]"), std::vector<int>{});
    EXPECT_EQ(JsonHelper::ArrayFromClearJson<int>(" [1, 2,3] "), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(JsonHelper::ArrayFromClearJson<std::string>(R"(["a","b"])"),
              (std::vector<std::string>{"a", "b"}));
    // The last two would turn into acceptable JSON if the text were simply pasted into
    // {"array":...}, so the input has to be checked on its own.
    for (const char* bad : {"", "[", "{}", "[1,\"x\"]", "[1]} {\"array\":[2]", "[1], \"array\":[2]"}) {
        EXPECT_FALSE(JsonHelper::ArrayFromClearJson<int>(bad)) << bad;
    }
}

TEST(JsonHelper, WrapperTextRoundTrips) {
    std::string text = JsonHelper::ArrayToJson(std::vector<int>{4, 5});
    EXPECT_EQ(text, R"({"array":[4,5]})");
    EXPECT_EQ(JsonHelper::JsonToArray<int>(text), (std::vector<int>{4, 5}));
    // A missing member means an empty list, while a member of the wrong type is a failure.
    EXPECT_EQ(JsonHelper::JsonToArray<int>("{}"), std::vector<int>{});
    EXPECT_FALSE(JsonHelper::JsonToArray<int>("[4,5]"));
    EXPECT_FALSE(JsonHelper::JsonToArray<int>(R"({"array":"no"})"));
}

TEST(JsonHelper, DumpReplacesInvalidUtf8InsteadOfFailing) {
    nlohmann::ordered_json j = {{"t", std::string("ok\xFF")}};
    EXPECT_EQ(JsonHelper::Dump(j), "{\"t\":\"ok\xEF\xBF\xBD\"}");
}
