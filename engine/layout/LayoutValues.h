// Typed values of layout files, read from their JSON form.
//
// Each reader answers the value, or nothing with `error` saying what the
// JSON should have been; the layout reader adds the file, node and property.
//
// Points and sizes may be absolute or relative to a reference size (the
// parent's content size, or the canvas size for a layout's root):
//   [x, y]                                  points
//   {"value": [x, y], "unit": "percent"}    percent of the reference size
//   {"value": [x, y], "unit": "topLeft"}    x from the left, y down from the top (also topRight, bottomRight)
//   [w, h] / {"value": [w, h], "unit": "percent"} / {"value": [l, t], "unit": "inset"}  sizes; inset = reference minus the value
//
// Every number must be finite and inside the range its field allows: any
// float within +-kLargestMagnitude unless the field names a narrower `Range`
// (`readFloatIn`, `readIntIn`). A value outside gives an error naming the range.
#pragma once

#include <json/value.h>

#include <optional>
#include <string>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/render/GLState.h"

namespace engine::layoutvalues {

// The bounds of a number field, both included.
struct Range {
    double low;
    double high;
};
// Beyond this no coordinate, size, scale, angle or speed makes sense on a screen.
constexpr double kLargestMagnitude = 1e6;
constexpr Range kAnyNumber{-kLargestMagnitude, kLargestMagnitude};
// Timeline durations and keyframe times, in seconds.
constexpr Range kTimelineSeconds{0, 3600};

std::optional<bool> readBool(const Json::Value& v, std::string& error);
std::optional<float> readFloat(const Json::Value& v, std::string& error);
std::optional<float> readFloatIn(const Json::Value& v, Range range, std::string& error);
std::optional<int> readInt(const Json::Value& v, std::string& error);
std::optional<int> readIntIn(const Json::Value& v, Range range, std::string& error);
std::optional<std::string> readText(const Json::Value& v, std::string& error);
std::optional<Point> readPair(const Json::Value& v, std::string& error);   // [a, b] of numbers within kAnyNumber
std::optional<Point> readPosition(const Json::Value& v, const Size& reference, std::string& error);
std::optional<Size> readSize(const Json::Value& v, const Size& reference, std::string& error);
// A number gives both axes the same scale.
std::optional<Point> readScale(const Json::Value& v, std::string& error);
// [r, g, b] of bytes or "#RRGGBB".
std::optional<Color3B> readColor3(const Json::Value& v, std::string& error);
// [source, destination] of names such as "one", "src_alpha", "one_minus_src_alpha", "dst_alpha", "zero".
std::optional<BlendFunc> readBlendFunc(const Json::Value& v, std::string& error);

// The text member `key` of an object, or `fallback` when the value is no object or the member no text.
std::string textOr(const Json::Value& object, const char* key, const std::string& fallback);
// The same for a true/false member.
bool boolOr(const Json::Value& object, const char* key, bool fallback);

// The JSON kind of a value, for messages ("a number", "an array of 3", ...).
std::string describe(const Json::Value& v);

}   // namespace engine::layoutvalues
