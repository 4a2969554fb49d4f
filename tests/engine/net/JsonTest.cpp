/*
 * Checks the JSON helpers on three sides: parsing text under limits of size and depth, reading
 * members with a fallback, and writing values back as text. A failed parse gives an empty
 * optional, and a member that is missing or of the wrong type gives the caller's fallback, so
 * tests compare values and expect no exceptions. The member tests share one parsed object that
 * holds a value for each case. The rows around a limit come in pairs, with the last accepted input
 * in one test and the first refused one in another.
 */
#include "engine/net/Json.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace engine {
namespace {

using nlohmann::json;

// Nested(2) is "[[]]": valid JSON whose depth is the number asked for.
std::string Nested(int depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

// A valid JSON string literal whose text is `bytes` long.
std::string StringOfSize(std::size_t bytes) {
    // The two quotes count towards the size, so `bytes` has to be at least 2.
    return '"' + std::string(bytes - 2, 'a') + '"';
}

TEST(JsonTest, UntrustedTextsThatAreNotOneWholeJsonValueGiveNone) {
    struct Row {
        const char* what;
        std::string text;
    };
    // 1e400 is well-formed but too large for a double, and it is refused rather than turned into
    // infinity. The row with a NUL gives its length of 9, since a plain C string would end at the
    // NUL.
    const std::vector<Row> rows = {
        {"empty", ""},
        {"blank", "   \n\t"},
        {"prose", "not json"},
        {"html error page", "<html><body>502 Bad Gateway</body></html>"},
        {"truncated object", R"({"level": 3, "name": "Ki)"},
        {"truncated array", "[1, 2,"},
        {"open brace", "{"},
        {"single quotes", "{'level': 3}"},
        {"trailing comma", R"({"level": 3,})"},
        {"comment", "// saved\n{}"},
        {"two values", "{} {}"},
        {"trailing garbage", R"({"level": 3}garbage)"},
        {"NaN", "NaN"},
        {"number out of range", "[1e400]"},
        {"bare key", "{level: 3}"},
        {"bad escape", R"("\x41")"},
        {"lone surrogate", R"("\ud800")"},
        {"invalid UTF-8", "\"caf\xff\""},
        {"NUL inside", std::string("{\"a\":\0 1}", 9)},
        {"nested too deep", Nested(Json::kMaxDepth + 1)},
        {"nested very deep", Nested(200000)},
        {"over the size cap", StringOfSize(Json::kMaxTextBytes + 1)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Both ways to parse have to refuse the same texts.
        EXPECT_EQ(Json::ParseOrNone(row.text), std::nullopt);
        EXPECT_EQ(Json::ParseRecordOrNone(row.text), std::nullopt);
    }
}

TEST(JsonTest, WholeJsonTextsWithinTheLimitsParse) {
    struct Row {
        const char* what;
        std::string text;
        json expected;
    };
    const std::vector<Row> rows = {
        {"object", R"({"level": 3})", json{{"level", 3}}},
        {"array", "[1, 2]", json::array({1, 2})},
        {"number", "12", json(12)},
        {"string", R"("中文")", json("中文")},
        {"null", "null", json(nullptr)},
        {"surrounding space", " \n{}\t ", json::object()},
        {"brackets inside strings", R"(["[[[[", "}}}"])", json::array({"[[[[", "}}}"})},
        {"at the size cap", StringOfSize(Json::kMaxTextBytes),
         json(std::string(Json::kMaxTextBytes - 2, 'a'))},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const auto parsed = Json::ParseOrNone(row.text);
        ASSERT_TRUE(parsed.has_value());
        EXPECT_EQ(*parsed, row.expected);
    }
    // Exactly the maximum depth is accepted, while the test above has one level more refused. The
    // text has no spaces, so the compact dump matches it character for character.
    const auto deepest = Json::ParseOrNone(Nested(Json::kMaxDepth));
    ASSERT_TRUE(deepest.has_value());
    EXPECT_EQ(Json::Dump(*deepest), Nested(Json::kMaxDepth));
}

TEST(JsonTest, TheSizeCapCanBeSetPerCall) {
    // The text is 7 bytes long, so a cap of 7 lets it through and 6 does not. With a blank on
    // either side it is 9 bytes and fails at 8: surrounding space counts too.
    EXPECT_TRUE(Json::ParseOrNone("[1,2,3]", 7).has_value());
    EXPECT_FALSE(Json::ParseOrNone("[1,2,3]", 6).has_value());
    EXPECT_FALSE(Json::ParseOrNone(" [1,2,3] ", 8).has_value());
}

class JsonMemberTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto parsed = Json::ParseOrNone(kText);
        // When the shared text does not parse, the test body is skipped instead of running on an
        // empty object.
        ASSERT_TRUE(parsed.has_value());
        object = *parsed;
    }

    // The large numbers step over one limit each: 3000000000 is too big for a 32-bit int,
    // 18446744073709551615 for a signed 64-bit one and 1e30 for an unsigned 64-bit one.
    static constexpr const char* kText = R"({
        "int": 12, "neg": -3, "zero": 0,
        "overInt": 3000000000, "int64": 9007199254740993000,
        "overInt64": 18446744073709551615, "overUint64": 1e30,
        "float": 12.5, "wholeFloat": 3.0,
        "intText": "12", "text": "Kira", "emptyText": "",
        "true": true, "false": false, "null": null,
        "array": [1], "object": {"int": 1}
    })";
    json object;
};

TEST_F(JsonMemberTest, GetIntReadsOnlyIntegersInRange) {
    // The fallback of -7 is not a value in the object, so getting it back proves that the member
    // was not read. 3.0 is stored as a floating-point number and is refused even though it is
    // whole, and "12" in quotes is not converted.
    const std::vector<std::pair<const char*, int>> rows = {
        {"int", 12},       {"neg", -3},   {"zero", 0},        {"overInt", -7}, {"int64", -7},
        {"overInt64", -7}, {"float", -7}, {"wholeFloat", -7}, {"intText", -7}, {"true", -7},
        {"null", -7},      {"array", -7}, {"object", -7},     {"missing", -7},
    };
    for (const auto& [key, expected] : rows) {
        SCOPED_TRACE(key);
        EXPECT_EQ(Json::GetInt(object, key, -7), expected);
    }
}

TEST_F(JsonMemberTest, GetInt64ReadsTheWholeSignedRange) {
    // 9007199254740993000 fits into 64 bits but has no exact double, so reading it through one
    // would change it.
    const std::vector<std::pair<const char*, std::int64_t>> rows = {
        {"int", 12},       {"overInt", 3000000000}, {"int64", 9007199254740993000},
        {"overInt64", -7}, {"overUint64", -7},      {"float", -7},
        {"intText", -7},   {"missing", -7},
    };
    for (const auto& [key, expected] : rows) {
        SCOPED_TRACE(key);
        EXPECT_EQ(Json::GetInt64(object, key, -7), expected);
    }
}

TEST_F(JsonMemberTest, GetDoubleReadsAnyFiniteNumber) {
    // 18446744073709551615 has no exact double either. The literal here rounds in the same way as
    // the value read, so the two compare equal.
    const std::vector<std::pair<const char*, double>> rows = {
        {"float", 12.5},      {"int", 12.0},
        {"neg", -3.0},        {"overInt64", 18446744073709551615.0},
        {"overUint64", 1e30}, {"intText", -7.0},
        {"true", -7.0},       {"null", -7.0},
        {"missing", -7.0},
    };
    for (const auto& [key, expected] : rows) {
        SCOPED_TRACE(key);
        EXPECT_EQ(Json::GetDouble(object, key, -7.0), expected);
    }
    // Parsing refuses numbers out of range, but a value built in code can hold one.
    const json built = {{"inf", std::numeric_limits<double>::infinity()},
                        {"nan", std::numeric_limits<double>::quiet_NaN()}};
    EXPECT_EQ(Json::GetDouble(built, "inf", -7.0), -7.0);
    EXPECT_EQ(Json::GetDouble(built, "nan", -7.0), -7.0);
}

TEST_F(JsonMemberTest, GetBoolAndGetStringReadOnlyTheirOwnType) {
    EXPECT_TRUE(Json::GetBool(object, "true", false));
    EXPECT_FALSE(Json::GetBool(object, "false", true));
    // Each key is read with both fallbacks, since a single one could match by chance. The number 0
    // is not taken for false.
    for (const char* key : {"int", "zero", "text", "null", "missing"}) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(Json::GetBool(object, key, true));
        EXPECT_FALSE(Json::GetBool(object, key, false));
    }

    EXPECT_EQ(Json::GetString(object, "text", "none"), "Kira");
    EXPECT_EQ(Json::GetString(object, "intText", "none"), "12");
    // An empty string is a value of its own and does not bring in the fallback.
    EXPECT_EQ(Json::GetString(object, "emptyText", "none"), "");
    for (const char* key : {"int", "true", "null", "array", "object", "missing"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(Json::GetString(object, key, "none"), "none");
    }
}

TEST_F(JsonMemberTest, ReadsOnSomethingOtherThanAnObjectGiveTheFallback) {
    // The string "int" equals the key being looked up, and the array holds the number 12, yet
    // neither is an object with members. The last value is the plain number 1.
    const std::vector<json> values = {json(nullptr), json(12), json("int"), json::array({12}),
                                      object["object"]["int"]};
    for (const json& value : values) {
        SCOPED_TRACE(value.dump());
        EXPECT_EQ(Json::Member(value, "int"), nullptr);
        EXPECT_EQ(Json::GetInt(value, "int", -7), -7);
        EXPECT_EQ(Json::GetString(value, "int", "none"), "none");
    }
    // Member gives a pointer to the nested value, which can then be read like the outer object. It
    // is null where there is no such member, so it is checked before use.
    ASSERT_NE(Json::Member(object, "object"), nullptr);
    EXPECT_EQ(Json::GetInt(*Json::Member(object, "object"), "int", -7), 1);
}

TEST(JsonTest, RecordsKeepTheirMemberOrderThroughParseAndDump) {
    // The keys are not in alphabetical order, so any sorting on the way would change the text.
    const std::string text = R"({"zeta":1,"alpha":{"y":true,"b":null},"mid":"x"})";
    const auto record = Json::ParseRecordOrNone(text);
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(Json::Dump(*record), text);
    EXPECT_EQ(Json::GetInt(*record, "zeta", 0), 1);
    EXPECT_EQ(Json::GetString(*record, "mid", ""), "x");

    JsonRecord built;
    built["version"] = 2;
    built["coins"] = 150;
    built["best"] = 9.5;
    EXPECT_EQ(Json::Dump(built), R"({"version":2,"coins":150,"best":9.5})");
    // A plain value sorts its members instead.
    EXPECT_EQ(Json::Dump(*Json::ParseOrNone(text)),
              R"({"alpha":{"b":null,"y":true},"mid":"x","zeta":1})");
}

TEST(JsonTest, DumpReplacesBrokenUtf8InsteadOfFailing) {
    // 0xFF cannot occur in UTF-8, and 0xC3 starts a sequence that never continues. Each becomes
    // the replacement character, the bytes EF BF BD, in keys as well as in values.
    json value = {{"name", std::string("Ki\xffra")}, {std::string("k\xc3"), 1}};
    const std::string text = Json::Dump(value);
    EXPECT_EQ(text, "{\"k\xEF\xBF\xBD\":1,\"name\":\"Ki\xEF\xBF\xBDra\"}");
    // What was written reads back.
    EXPECT_TRUE(Json::ParseOrNone(text).has_value());

    JsonRecord record;
    // The first two bytes of a three-byte character give one replacement character, not two.
    record["name"] = std::string("\xe4\xb8");
    EXPECT_EQ(Json::Dump(record), "{\"name\":\"\xEF\xBF\xBD\"}");
}

TEST(JsonTest, DumpIndentsWhenAsked) {
    // The second argument is the number of spaces per level. Without it the dump stays on one
    // line.
    EXPECT_EQ(Json::Dump(json{{"a", 1}}, 2), "{\n  \"a\": 1\n}");
}

}  // namespace
}  // namespace engine
