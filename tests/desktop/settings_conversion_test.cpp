// The three conversions of kid settings values, by the JSON type the value has, and the
// parser's limits. Values come from real parsed JSON text.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "kid_settings.h"

namespace {

// Parses `json` as the only member of an object and returns that member.
Json::Value ParsedValue(const std::string& json) {
    Json::Value root;
    // The value is wrapped as the member "v" of an object, so scalars and containers go through
    // the same parse of an object. EXPECT_TRUE lets a failed parse be reported while the row's
    // remaining checks still run.
    EXPECT_TRUE(a::ParseKidSettings("{\"v\": " + json + "}", &root)) << json;
    return root["v"];
}

// One row per JSON text: the type the parser should give it and what JsonToText, JsonToInt32 and
// JsonToTruth should return for it.
struct ConversionCase {
    const char* json;
    Json::ValueType type;
    std::string text;
    int32_t number;
    bool truth;
};

TEST(KidSettingsConversion, ByTheValuesJsonType) {
    // By these rows, truth is false only for null, the empty string, false, numeric zero and empty
    // containers. Any non-empty string is true, even "false" and "0". Text comes only from strings
    // and booleans; numbers, containers and null give "".
    const ConversionCase cases[] = {
        {"null", Json::nullValue, "", 0, false},
        {"\"\"", Json::stringValue, "", 0, false},
        {"\"abc\"", Json::stringValue, "abc", 0, true},
        {"\"30\"", Json::stringValue, "30", 0, true},
        {"\"false\"", Json::stringValue, "false", 0, true},
        {"\"0\"", Json::stringValue, "0", 0, true},
        {"\"\\u4e2d\"", Json::stringValue, "\xe4\xb8\xad", 0, true},
        {"\"\xe4\xb8\xad\"", Json::stringValue, "\xe4\xb8\xad", 0, true},
        {"\"a\\u0000b\"", Json::stringValue, std::string("a\0b", 3), 0, true},
        {"\" ABC \"", Json::stringValue, " ABC ", 0, true},
        {"true", Json::booleanValue, "true", 1, true},
        {"false", Json::booleanValue, "false", 0, false},
        {"0", Json::intValue, "", 0, false},
        {"-0", Json::intValue, "", 0, false},
        {"42", Json::intValue, "", 42, true},
        {"-7", Json::intValue, "", -7, true},
        {"2147483647", Json::intValue, "", INT32_MAX, true},
        {"-2147483648", Json::intValue, "", INT32_MIN, true},
        // Whole numbers beyond 32 bits clamp to the nearest end of the range.
        {"2147483648", Json::uintValue, "", INT32_MAX, true},
        {"-2147483649", Json::intValue, "", INT32_MIN, true},
        {"9223372036854775807", Json::uintValue, "", INT32_MAX, true},
        {"-9223372036854775808", Json::intValue, "", INT32_MIN, true},
        {"18446744073709551615", Json::uintValue, "", INT32_MAX, true},
        {"99999999999999999999999", Json::realValue, "", INT32_MAX, true},
        // Fractions and exponents: truncated toward zero, clamped.
        {"0.0", Json::realValue, "", 0, false},
        {"-0.0", Json::realValue, "", 0, false},
        {"30.9", Json::realValue, "", 30, true},
        {"-2.5", Json::realValue, "", -2, true},
        {"0.4", Json::realValue, "", 0, true},
        {"1e2", Json::realValue, "", 100, true},
        {"1E-300", Json::realValue, "", 0, true},
        {"2147483647.9", Json::realValue, "", INT32_MAX, true},
        {"-2147483648.9", Json::realValue, "", INT32_MIN, true},
        {"1e300", Json::realValue, "", INT32_MAX, true},
        {"-1e300", Json::realValue, "", INT32_MIN, true},
        {"[]", Json::arrayValue, "", 0, false},
        {"[0]", Json::arrayValue, "", 0, true},
        {"[null]", Json::arrayValue, "", 0, true},
        {"{}", Json::objectValue, "", 0, false},
        {"{\"a\": 0}", Json::objectValue, "", 0, true},
    };
    // Every row runs even after a failure, and each message names the JSON text of the row that
    // failed.
    for (const auto& c : cases) {
        const Json::Value value = ParsedValue(c.json);
        EXPECT_EQ(value.type(), c.type) << c.json;
        EXPECT_EQ(a::JsonToText(value), c.text) << c.json;
        EXPECT_EQ(a::JsonToInt32(value), c.number) << c.json;
        EXPECT_EQ(a::JsonToTruth(value), c.truth) << c.json;
    }
}

TEST(KidSettingsConversion, MinutesToSecondsClampsInsteadOfOverflowing) {
    const struct {
        int32_t minutes;
        // Both fields are int32_t, so the expected seconds must themselves lie within the 32-bit
        // range.
        int32_t seconds;
    } cases[] = {
        {0, 0},
        {1, 60},
        {30, 1800},
        {-2, -120},
        {35791394, 2147483640},
        {35791395, INT32_MAX},
        {-35791394, -2147483640},
        {-35791395, INT32_MIN},
        {INT32_MAX, INT32_MAX},
        {INT32_MIN, INT32_MIN},
    };
    // For example, 35791394 * 60 = 2147483640 still fits under INT32_MAX (2147483647). 35791395 *
    // 60 = 2147483700 does not, so it is expected to clamp to INT32_MAX; the negative rows mirror
    // this at INT32_MIN.
    for (const auto& c : cases) EXPECT_EQ(a::MinutesToSeconds(c.minutes), c.seconds) << c.minutes;
}

// Whole documents, not members. Any root type is accepted, and so are comments and text after the
// first complete value. A leading byte-order mark, whitespace only, an unfinished object and a
// number beyond double range are refused.
TEST(KidSettingsParse, DefaultReaderRules) {
    const struct {
        std::string text;
        bool parses;
        Json::ValueType rootType;
    } cases[] = {
        {"{}", true, Json::objectValue},
        {"null", true, Json::nullValue},
        {"[1]", true, Json::arrayValue},
        {"\"x\"", true, Json::stringValue},
        {"7", true, Json::intValue},
        {"true", true, Json::booleanValue},
        {"// note\n{/* c */\"a\": 1} trailing text", true, Json::objectValue},
        {"{\"a\": 1}} {", true, Json::objectValue},
        {"\xef\xbb\xbf{\"a\": 1}", false, Json::nullValue},
        {" \t\r\n", false, Json::nullValue},
        {"{\"a\": }", false, Json::nullValue},
        {"{\"a\": 1", false, Json::nullValue},
        {"{\"a\": 1e400}", false, Json::nullValue},  // out of double range
    };
    for (const auto& c : cases) {
        Json::Value root;
        EXPECT_EQ(a::ParseKidSettings(c.text, &root), c.parses) << c.text;
        // The root type is compared only for texts that parse; for refused texts only the return
        // value is checked.
        if (c.parses) {
            EXPECT_EQ(root.type(), c.rootType) << c.text;
        }
    }
}

TEST(KidSettingsParse, DeepNestingIsRefusedWithoutExhaustingTheStack) {
    // The first two inputs are never closed. The third is balanced, so its refusal can come only
    // from its depth of 1200.
    const std::string tooDeep[] = {
        std::string(100000, '['),
        [] {
            // Opens 100000 nested objects, each the value of key "a", and closes none of them.
            std::string text;
            for (int i = 0; i < 100000; ++i) text += "{\"a\":";
            return text;
        }(),
        std::string(1200, '[') + std::string(1200, ']'),
    };
    for (const auto& text : tooDeep) {
        Json::Value root;
        // Only the first 20 characters go into the message, so a failure does not print 100000
        // characters.
        EXPECT_FALSE(a::ParseKidSettings(text, &root)) << text.substr(0, 20);
        // Refused input must leave the output value null.
        EXPECT_TRUE(root.isNull());
    }
    // Just under the reader's limit the whole depth is parsed (and later freed) normally.
    Json::Value root;
    // 990 nested arrays inside one object, so the parser sees 991 levels in all.
    const std::string deep = "{\"d\":" + std::string(990, '[') + std::string(990, ']') + "}";
    ASSERT_TRUE(a::ParseKidSettings(deep, &root));
    const Json::Value* level = &root["d"];
    int depth = 0;
    // Follows element 0 down through the arrays. For 990 levels, the outermost array counts 1 and
    // each inner array adds one. The innermost array is empty, so the loop stops there with depth
    // 990.
    while (level->isArray()) {
        ++depth;
        if (level->empty()) break;
        level = &(*level)[0];
    }
    EXPECT_EQ(depth, 990);
}

}  // namespace
