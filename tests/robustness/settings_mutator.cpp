/*
 * Generates the kid settings files for the fuzz tests from valid seed texts, number texts at
 * awkward edges, and a table of named mutations. The mutations damage a seed at the byte, token,
 * value or encoding level. MakeSettingsCase draws everything from one Rng seeded by the run seed
 * and the case index, so a case can be rebuilt from those two numbers alone. It either builds a
 * large padded file for timing, or takes a seed and applies one to three mutations, recording
 * their names in kind. Value-level mutations find the known keys' values textually through
 * ValueSpans and swap them.
 */
#include "settings_mutator.h"

#include <functional>

#include "fuzz_rng.h"

namespace robustness {

const std::vector<std::string>& ValidSettingsFiles() {
    // Built once and shared. The first four entries are objects starting with '{', which LargeFile
    // relies on when it cuts that brace off. The rest cover odd value types, comments with a
    // trailer, and roots that are not objects.
    static const std::vector<std::string> files = {
        R"({"mdPwd":"e10adc3949ba59abbe56e057f20f883e","timeEnabled":true,"timeUse":30,"timeRest":10})",
        "{\n  \"mdPwd\": \"77d0519ffcd68b8a025ea278c4382220\",\n  \"timeEnabled\": false,\n"
        "  \"timeUse\": 45,\n  \"timeRest\": 15,\n  \"homePage\": \"https://example.org/\"\n}\n",
        R"({"timeEnabled":true,"timeUse":1,"timeRest":1})",
        R"({"mdPwd":"5f4dcc3b5aa765d61d8327deb882cf99"})",
        R"({"mdPwd":"ABCDEF","timeEnabled":"false","timeUse":"30","timeRest":30.9})",
        R"({"mdPwd":true,"timeEnabled":[1],"timeUse":-2.5,"timeRest":true})",
        R"({"mdPwd":null,"timeEnabled":{"a":1},"timeUse":0,"timeRest":-1})",
        "// written by the browser\n{/* c */\"mdPwd\":\"x\",\"timeEnabled\":1,\"timeUse\":2} trailing",
        "null",
        R"([{"mdPwd":"x"}])",
        R"({"mdPwd":"\u4e2d\u6587","timeEnabled":true,"timeRest":5,"list":[1,2,{"k":null}]})",
    };
    return files;
}

const std::vector<std::string>& OddNumberTexts() {
    // Integer and double range edges, negative zero, forms that overflow or underflow, and texts
    // JSON does not accept as numbers (plus sign, leading zeros, hex, NaN, a lone minus). Used by
    // the odd-number and duplicate-key mutations.
    static const std::vector<std::string> numbers = {
        "1e400", "-1e400", "1e-400", "-0", "-0.0", "0.0", "0e0", "2147483647", "2147483648",
        "-2147483648", "-2147483649", "4294967295", "4294967296", "35791394", "35791395",
        "-35791394", "-35791395", "35791394.99", "-35791395.5", "1.7976931348623157e308",
        "-1.7976931348623157e308", "1.7976931348623159e308", "4.9e-324", "2.2250738585072014e-308",
        "9223372036854775807", "9223372036854775808", "-9223372036854775808",
        "-9223372036854775809", "18446744073709551615", "18446744073709551616",
        "123456789012345678901234567890", "30.9", "-2.5", "1e2", "1E+2", "2e-1", "0.9999999999",
        "-0.5", "00", "01", "+1", ".5", "5.", "0x10", "NaN", "Infinity", "-Infinity", "-", "1e",
        "1e+", "--1", "1.2.3", "1_000",
    };
    return numbers;
}

namespace {

// The keys whose values ValueSpans finds and duplicate-key repeats.
const char* const kKeys[] = {"mdPwd", "timeEnabled", "timeUse", "timeRest"};

const char* const kOtherValues[] = {
    "null", "true", "false", "\"\"", "\"false\"", "\"30\"", "\"true\"", "[]", "[0]", "{}",
    "{\"a\":1}", "\"\\u0000\"", "\"\\ud800\"", "\"\\udc00\\ud800\"", "\"a\\\"b\"",
    "\"\\u00e9\\u4e2d\"", "\"ABCDEF0123456789ABCDEF0123456789\"", "[[],{}]", "\"\\/\\b\\f\\n\\r\\t\"",
};

// Single JSON tokens and comment markers, for inserting and deleting.
const char* const kStructural[] = {"{", "}", "[", "]", "\"", ",", ":", "\\", "/*", "//", "*/"};

// Byte sequences inserted by invalid-utf8, mostly just inside a string or key.
const char* const kInvalidUtf8[] = {
    "\xff", "\xfe\xff", "\xc0\xaf", "\xe0\x80\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80",
    "\xc3", "\xe4\xb8", "\x80\x80\x80", "\xf8\x88\x80\x80\x80",
};

// Positions of the values of the known keys ("key": value), found textually.
std::vector<std::pair<size_t, size_t>> ValueSpans(const std::string& text) {
    std::vector<std::pair<size_t, size_t>> spans;
    for (const char* key : kKeys) {
        std::string quoted = std::string("\"") + key + "\"";
        // Every occurrence counts, even a key-like text inside a string, and each one yields one
        // span.
        for (size_t at = text.find(quoted); at != std::string::npos; at = text.find(quoted, at + 1)) {
            // The value begins after the next colon, whatever lies between; only spaces are
            // skipped before it.
            size_t colon = text.find(':', at + quoted.size());
            if (colon == std::string::npos) continue;
            size_t start = colon + 1;
            while (start < text.size() && text[start] == ' ') ++start;
            size_t end = start;
            int depth = 0;
            bool inString = false;
            // A comma, newline or unmatched closing bracket at depth 0 ends the value, and
            // brackets inside strings do not count. For {"timeUse":30,"timeRest":10} the first
            // span is (11, 13), the text 30.
            for (; end < text.size(); ++end) {
                char c = text[end];
                if (inString) {
                    // A backslash skips the escaped character; on the last byte this pushes end
                    // one past the size.
                    if (c == '\\') ++end;
                    else if (c == '"') inString = false;
                    continue;
                }
                if (c == '"') inString = true;
                else if (c == '[' || c == '{') ++depth;
                else if (c == ']' || c == '}') {
                    if (depth == 0) break;
                    --depth;
                } else if (c == ',' && depth == 0) break;
                else if (c == '\n' && depth == 0) break;
            }
            // Clamps that overshoot so the span stays inside the text.
            if (end > text.size()) end = text.size();
            spans.emplace_back(start, end);
        }
    }
    return spans;
}

bool ReplaceValue(std::string& text, Rng& rng, const std::string& replacement) {
    auto spans = ValueSpans(text);
    // False when no known key appears; callers then do nothing, append, or replace the whole text.
    if (spans.empty()) return false;
    // Only one span is replaced, so the shifted positions of the others never matter.
    auto span = spans[rng.Below(spans.size())];
    text.replace(span.first, span.second - span.first, replacement);
    return true;
}

std::string RandomBytes(Rng& rng, size_t count) {
    std::string bytes(count, '\0');
    // Any byte value, nul included.
    for (char& c : bytes) c = static_cast<char>(rng.Below(256));
    return bytes;
}

std::string Nested(Rng& rng, size_t depth) {
    bool arrays = rng.Chance(50);
    // Objects nest through a member "a", so each level opens a value.
    std::string open = arrays ? "[" : "{\"a\":";
    std::string close = arrays ? "]" : "}";
    std::string text;
    // Room for every opener and closer plus the 1 at the centre.
    text.reserve(depth * (open.size() + close.size()) + 1);
    for (size_t i = 0; i < depth; ++i) text += open;
    text += "1";
    // Now and then the nesting is left open.
    size_t closes = rng.Chance(80) ? depth : rng.Below(depth + 1);
    for (size_t i = 0; i < closes; ++i) text += close;
    return text;
}

struct Mutation {
    const char* name;
    // The size_t is the largest file size the run allows; only long-string uses it.
    std::function<void(std::string&, Rng&, size_t)> apply;
};

// Built once. The order fixes indices 6, 7 and 10, which MakeSettingsCase takes as odd-number,
// other-type and duplicate-key; reordering changes which mutations count as value-level.
const std::vector<Mutation>& Mutations() {
    static const std::vector<Mutation> mutations = {
        {"flip-bytes", [](std::string& t, Rng& r, size_t) {
             // Empty text has no byte to change.
             if (t.empty()) return;
             for (size_t n = r.Between(1, 8); n > 0; --n) t[r.Below(t.size())] = static_cast<char>(r.Below(256));
         }},
        {"insert-bytes", [](std::string& t, Rng& r, size_t) {
             // The +1 lets the insertion land at the very end too.
             t.insert(r.Below(t.size() + 1), RandomBytes(r, r.Between(1, 16)));
         }},
        {"delete-range", [](std::string& t, Rng& r, size_t) {
             if (t.empty()) return;
             size_t at = r.Below(t.size());
             // erase clamps a count past the end, so a range near the end simply cuts the tail.
             t.erase(at, r.Between(1, 12));
         }},
        {"truncate", [](std::string& t, Rng& r, size_t) { t.resize(r.Below(t.size() + 1)); }},
        {"structural-delete", [](std::string& t, Rng& r, size_t) {
             const char* token = r.Pick(kStructural);
             // Searches from a random point first, then from the start, so a token that only lies
             // before the point is still found; one occurrence is removed.
             size_t at = t.find(token, r.Below(t.size() + 1));
             if (at == std::string::npos) at = t.find(token);
             if (at != std::string::npos) t.erase(at, std::char_traits<char>::length(token));
         }},
        {"structural-insert", [](std::string& t, Rng& r, size_t) {
             for (size_t n = r.Between(1, 3); n > 0; --n) t.insert(r.Below(t.size() + 1), r.Pick(kStructural));
         }},
        {"odd-number", [](std::string& t, Rng& r, size_t) {
             const auto& numbers = OddNumberTexts();
             ReplaceValue(t, r, numbers[r.Below(numbers.size())]);
         }},
        {"other-type", [](std::string& t, Rng& r, size_t) { ReplaceValue(t, r, r.Pick(kOtherValues)); }},
        {"invalid-utf8", [](std::string& t, Rng& r, size_t) {
             // After the first quote at or past a random point, so the bytes land just inside or
             // after a string; with no quote there, anywhere.
             size_t quote = t.find('"', r.Below(t.size() + 1));
             size_t at = quote == std::string::npos ? r.Below(t.size() + 1) : quote + 1;
             t.insert(at, r.Pick(kInvalidUtf8));
         }},
        {"nul-byte", [](std::string& t, Rng& r, size_t) {
             // On the Chance(20) branch the nul bytes go first, where a reader stopping at nul
             // sees nothing.
             size_t at = r.Chance(20) ? 0 : r.Below(t.size() + 1);
             t.insert(at, std::string(r.Between(1, 3), '\0'));
         }},
        {"duplicate-key", [](std::string& t, Rng& r, size_t) {
             // The member goes just before the last closing brace, joining whatever that brace
             // closes; without a brace nothing changes.
             size_t close = t.rfind('}');
             if (close == std::string::npos) return;
             const auto& numbers = OddNumberTexts();
             std::string value = r.Chance(50) ? std::string(r.Pick(kOtherValues)) : numbers[r.Below(numbers.size())];
             t.insert(close, std::string(",\"") + r.Pick(kKeys) + "\":" + value);
         }},
        {"deep-nesting", [](std::string& t, Rng& r, size_t) {
             // Depths lie on both sides of 1000 and reach far beyond.
             static const size_t depths[] = {100, 999, 1000, 1001, 1500, 5000, 20000};
             std::string nested = Nested(r, r.Pick(depths));
             // Without a known key the nested value becomes the whole file.
             if (!ReplaceValue(t, r, nested)) t = nested;
         }},
        {"deep-root", [](std::string& t, Rng& r, size_t) {
             static const size_t depths[] = {998, 1001, 3000, 50000};
             // The original text stays behind the nesting, as a trailer.
             t = Nested(r, r.Pick(depths)) + t;
         }},
        {"comment-or-trailer", [](std::string& t, Rng& r, size_t) {
             static const char* const extras[] = {"/* unterminated", "// line\n", "/**/", " ,,, garbage",
                                                  "\n}\n", "{\"mdPwd\":\"second\"}", "\xef\xbb\xbf"};
             if (r.Chance(50)) t.insert(0, r.Pick(extras));
             else t += r.Pick(extras);
         }},
        {"byte-order-mark", [](std::string& t, Rng& r, size_t) {
             // The UTF-8 byte order mark on the Chance(70) branch, otherwise the UTF-16
             // little-endian one, in front of text that is not UTF-16.
             t.insert(0, r.Chance(70) ? "\xef\xbb\xbf" : "\xff\xfe");
         }},
        {"utf16", [](std::string& t, Rng&, size_t) {
             std::string wide;
             // Each byte gets a zero byte after it, which is UTF-16LE for ASCII text; other bytes
             // turn into unrelated characters.
             for (char c : t) { wide += c; wide += '\0'; }
             t = "\xff\xfe" + wide;
         }},
        {"whitespace-only", [](std::string& t, Rng& r, size_t) {
             static const char* const blanks[] = {" ", "\t", "\r\n", "\n", "\f", "\v"};
             t.clear();
             for (size_t n = r.Between(1, 40); n > 0; --n) t += r.Pick(blanks);
         }},
        {"other-root", [](std::string& t, Rng& r, size_t) {
             static const char* const roots[] = {"[]", "\"text\"", "42", "true", "false", "null", "{}",
                                                 "-1e400", "[null]", "\"{\\\"mdPwd\\\":\\\"x\\\"}\""};
             t = r.Pick(roots);
         }},
        {"long-string", [](std::string& t, Rng& r, size_t limit) {
             // At least 1000, and at most 200000 characters or the run's size limit, whichever is
             // smaller.
             size_t length = r.Between(1000, limit < 200000 ? limit : 200000);
             std::string value = "\"" + std::string(length, static_cast<char>('a' + r.Below(26))) + "\"";
             if (!ReplaceValue(t, r, value)) t += value;
         }},
        {"long-key", [](std::string& t, Rng& r, size_t) {
             size_t open = t.find('{');
             if (open == std::string::npos) return;
             // Inserted right after the first brace as a member with value 0, so a non-empty
             // object root stays well-formed.
             t.insert(open + 1, "\"" + std::string(r.Between(1000, 70000), 'k') + "\":0,");
         }},
    };
    return mutations;
}

// A large file: a valid object padded to many bytes by white space, by many members or by
// a huge array, so that the loader's time can be measured against the size.
std::string LargeFile(Rng& rng, size_t bytes) {
    // One of the first four seeds, each an object; substr(1) below drops its opening brace so the
    // padding joins the same object.
    const std::string& base = ValidSettingsFiles()[rng.Below(4)];
    switch (rng.Below(3)) {
    // The padding here is white space after the object, as a trailer.
    case 0: return base + std::string(bytes, ' ');
    case 1: {
        std::string text = "{";
        // Adds members k0, k1 and on until the size is reached. For 20 bytes the text grows 1, 8,
        // 15, 22, so three members precede the seed's own.
        for (size_t i = 0; text.size() < bytes; ++i) text += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
        return text + base.substr(1);
    }
    default: {
        std::string text = "{\"pad\":[";
        while (text.size() < bytes) text += "1.5,\"s\",null,";
        // 0] closes the array, and the comma joins the seed's own members to the same object.
        return text + "0]," + base.substr(1);
    }
    }
}

}  // namespace

SettingsFileCase MakeSettingsCase(uint64_t seed, uint64_t index, size_t maxLargeBytes) {
    // Each case has its own generator, so case 5 of a seed is the same whether or not cases 0 to 4
    // ran.
    Rng rng(CaseSeed(seed, index));
    SettingsFileCase result;
    if (rng.Chance(2)) {
        // Between an eighth of the limit and the limit; the padding and the seed can take it a
        // little past.
        size_t bytes = rng.Between(maxLargeBytes / 8, maxLargeBytes);
        result.bytes = LargeFile(rng, bytes);
        result.kind = "large(" + std::to_string(result.bytes.size()) + ")";
        if (rng.Chance(30)) {
            // Overwriting one byte with a closing brace may end the object early or break a string
            // or number.
            result.bytes[rng.Below(result.bytes.size())] = '}';
            result.kind += "+damaged";
        }
        return result;
    }
    const auto& valid = ValidSettingsFiles();
    result.bytes = valid[rng.Below(valid.size())];
    const auto& mutations = Mutations();
    // One mutation on the Chance(70) branch, otherwise two or three applied in turn to the same
    // text.
    size_t count = rng.Chance(70) ? 1 : rng.Between(2, 3);
    for (size_t i = 0; i < count; ++i) {
        // Value-level damage keeps the file valid JSON, so that the conversions are reached
        // as often as the parser's failures.
        static const size_t valueLevel[] = {6, 7, 10};
        const Mutation& mutation =
            mutations[rng.Chance(40) ? rng.Pick(valueLevel) : rng.Below(mutations.size())];
        mutation.apply(result.bytes, rng, maxLargeBytes);
        // kind reads like odd-number+truncate, in the order the mutations were applied.
        result.kind += (i ? "+" : "") + std::string(mutation.name);
    }
    return result;
}

}  // namespace robustness
