#include <gtest/gtest.h>

#include "bees/BeesJson.h"

using bees::Json;
using bees::jsonText;

TEST(BeesJson, WritesPureAsciiWithUnicodeEscapesAndFixedNumbers) {
    struct Case {
        Json value;
        std::string text;
    };
    const Case cases[] = {
        {"plain", R"("plain")"},
        {"quote \" and \\ backslash / slash", R"("quote \" and \\ backslash / slash")"},
        // Control characters are escaped by number, line feed and tab included; DEL stays.
        {std::string("a\nb\tc\x01\x7f"), "\"a\\u000ab\\u0009c\\u0001\x7f\""},
        {"caf\xC3\xA9 \xE2\x82\xAC", R"("caf\u00e9 \u20ac")"},
        // A character outside the basic plane goes as its two UTF-16 units.
        {"\xF0\x9F\x8D\xBA", R"("\ud83c\udf7a")"},
        // Bytes that are not UTF-8 become the replacement character, one per bad byte.
        {std::string("a\xFF" "b\xC3"), R"("a\ufffdb\ufffd")"},
        {std::string("\xC0\xAF"), R"("\ufffd\ufffd")"},
        {1e20, "100000000000000000000"},
        {0.000001, "0.000001"},
        {1.0 / 3.0, "0.333333333333333"},
        {12.5, "12.5"},
        {5.0, "5"},
        {-7, "-7"},
        {true, "true"},
        {nullptr, "null"},
        {Json::array(), "[]"},
        {Json::object(), "{}"},
    };
    for (const Case& c : cases) EXPECT_EQ(jsonText(c.value), c.text) << c.text;
}

TEST(BeesJson, KeepsMemberOrderAndEscapesKeys) {
    Json o;
    o["zeta"] = 1;
    o["alpha"] = Json::array({"x", 2.25, false});
    o["k\xC3\xA9y"] = Json::object();
    EXPECT_EQ(jsonText(o), R"({"zeta":1,"alpha":["x",2.25,false],"k\u00e9y":{}})");
}
