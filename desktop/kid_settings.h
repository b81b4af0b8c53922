// The kid settings file that the browser writes: how it is read and how its JSON values are
// converted (ReadKidSettings in kid_settings_values.h reads it in one go).
// DesktopFrame::LoadKidSettings applies it to the frame.
#pragma once

#include <cstdint>
#include <string>

#include <json/value.h>

#include "kid_settings_values.h"

namespace a {

// Reads the whole file, refusing to share it with a writer, and returns its bytes up to
// the first zero byte. Empty when the file cannot be opened, its size is unknown or above
// what a signed 32-bit count holds, or it cannot be read or held in memory.
std::string ReadKidSettingsFile(const std::wstring& path);

// Parses with the permissive default reader: comments allowed, any root, trailing text
// ignored. False when the text is not JSON (nesting too deep counts as not JSON).
bool ParseKidSettings(const std::string& content, Json::Value* root);

// Conversions by the value's JSON type; none of them throws.
std::string JsonToText(const Json::Value& value);     // strings, and "true"/"false"
int32_t JsonToInt32(const Json::Value& value);        // numbers clamped and truncated, true = 1
bool JsonToTruth(const Json::Value& value);           // non-empty, non-zero, true
// minutes * 60, clamped to the signed 32-bit range.
int32_t MinutesToSeconds(int32_t minutes);

// The timing values of a parsed root, an object or null (null: timing off).
TimingSettings TimingSettingsOf(const Json::Value& root);

}  // namespace a
