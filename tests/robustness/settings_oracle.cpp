/*
 * Predicts, from a settings file's bytes alone, what one load must leave in the frame, using the
 * JSON library's Reader as its own parser. PredictLoad starts from the frame state before the load
 * and resets the digest when the password part is in scope. It then checks failure rows in a fixed
 * order: file not present, empty content, unparsable text, wrong root type. Each early return
 * records its row in `why`. The helpers turn JSON values into text, truth and seconds, and
 * OracleParses repeats only the parse step so a test can time it.
 */
#include "settings_oracle.h"

#include <cmath>
#include <cstdint>
#include <limits>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <json/json.h>

namespace robustness {
namespace {

// The three conversions, by the value's JSON type.
std::string TextOf(const Json::Value& v) {
    // Only strings and booleans have a text; numbers, null, arrays and objects all give an empty
    // string.
    switch (v.type()) {
    case Json::stringValue: {
        const char* begin = nullptr;
        const char* end = nullptr;
        // getString takes the raw bounds, so zero bytes inside the string stay in the result.
        v.getString(&begin, &end);
        return std::string(begin, end);
    }
    case Json::booleanValue: return v.asBool() ? "true" : "false";
    default: return std::string();
    }
}

// Non-empty strings count as true, including "0" and "false"; empty arrays and objects are false.
bool TruthOf(const Json::Value& v) {
    switch (v.type()) {
    case Json::nullValue: return false;
    case Json::stringValue: return !TextOf(v).empty();
    case Json::booleanValue: return v.asBool();
    case Json::intValue: return v.asLargestInt() != 0;
    case Json::uintValue: return v.asLargestUInt() != 0;
    case Json::realValue: return v.asDouble() != 0.0;
    case Json::arrayValue:
    case Json::objectValue: return v.size() > 0;
    }
    return false;
}

// Minutes as an exact (long double) whole number, truncated toward zero.
long double MinutesOf(const Json::Value& v) {
    switch (v.type()) {
    case Json::booleanValue: return v.asBool() ? 1 : 0;
    case Json::intValue: return static_cast<long double>(v.asLargestInt());
    case Json::uintValue: return static_cast<long double>(v.asLargestUInt());
    // Doubles are truncated toward zero: 90.9 gives 90 and -0.5 gives -0; infinite values stay
    // infinite and later saturate.
    case Json::realValue: return std::trunc(static_cast<long double>(v.asDouble()));
    default: return 0;
    }
}

// Minutes × 60. Beyond the signed 32-bit range the count saturates at the nearer limit: a
// huge use time stays huge instead of wrapping to a negative or tiny one.
std::optional<int> SecondsOf(const Json::Value& v) {
    // Example: 90 minutes gives 5400; 35791394 minutes gives 2147483640, which fits; 35791395
    // gives 2147483700, which saturates to 2147483647.
    long double seconds = MinutesOf(v) * 60;
    // A NaN leaves the field unpredicted.
    if (std::isnan(seconds)) return std::nullopt;
    if (seconds >= std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (seconds <= std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int>(seconds);
}

}  // namespace

bool OracleParses(const std::string& bytes) {
    // find returns npos when there is no zero byte, and substr then keeps the whole string.
    std::string content = bytes.substr(0, bytes.find('\0'));
    Json::Value root;
    try {
        Json::Reader reader;
        return reader.parse(content.data(), content.data() + content.size(), root, false);
    } catch (const std::exception&) {
        return false;
    }
}

Prediction PredictLoad(const FrameState& before, FileSituation situation, const std::string& bytes,
                       Scope scope, const std::wstring& hint) {
    // All covers both parts; Password and Timing each leave out the other.
    const bool password = scope != Scope::Timing;
    const bool timing = scope != Scope::Password;
    Prediction p;
    // With the password part in scope, every path, the early failure returns included, ends with
    // the default digest unless the file supplies mdPwd.
    p.digest = password ? std::string(kDefaultDigest) : before.digest;
    p.label = before.label;
    p.useSeconds = before.useSeconds;
    p.restSeconds = before.restSeconds;
    p.useTimerShown = before.useTimerShown;

    // A missing or unopenable file puts the hint in the label whatever the scope; timing values
    // stay as before.
    if (situation != FileSituation::Present) {
        p.label = hint;
        p.why = situation == FileSituation::Missing ? "missing" : "unopenable";
        return p;
    }
    // Only what comes before the first zero byte is content.
    std::string content = bytes.substr(0, bytes.find('\0'));
    if (content.empty()) {
        p.label = hint;
        p.why = "empty or first byte zero";
        return p;
    }
    Json::Value root;
    bool parsed = false;
    try {
        Json::Reader reader;
        parsed = reader.parse(content.data(), content.data() + content.size(), root, false);
    } catch (const std::exception&) {
        parsed = false;  // nesting beyond the reader's stack limit: the same as invalid JSON
    }
    // Unparsable text keeps the old label and timing values; only the digest reset applies.
    if (!parsed) {
        p.why = "not valid JSON";
        return p;
    }
    if (!root.isNull() && !root.isObject()) {
        p.why = "root neither object nor null";
        return p;
    }
    if (password) {
        // mdPwd's text replaces the digest even when it is a number or null, which gives an empty
        // digest, and the label is cleared.
        if (root.isObject() && root.isMember("mdPwd")) {
            p.digest = TextOf(root["mdPwd"]);
            p.label = std::wstring();
        } else {
            p.label = hint;
        }
    }
    if (timing) {
        // The counts are zeroed before the enable check, so a file whose timeEnabled is missing or
        // falsy predicts zero for both.
        p.useSeconds = 0;
        p.restSeconds = 0;
        p.why = root.isNull() ? "null root" : "object";
        if (root.isNull() || !root.isMember("timeEnabled") || !TruthOf(root["timeEnabled"])) return p;
        if (root.isMember("timeUse")) {
            p.useSeconds = SecondsOf(root["timeUse"]);
            // useTimerShown is only ever turned on here; otherwise it keeps its value from before
            // the load.
            p.useTimerShown = true;
        }
        if (root.isMember("timeRest")) p.restSeconds = SecondsOf(root["timeRest"]);
    } else {
        p.why = root.isNull() ? "null root" : "object";
    }
    return p;
}

}  // namespace robustness

#pragma GCC diagnostic pop
