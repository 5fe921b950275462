#include "engine/layout/LayoutValues.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace engine::layoutvalues {

namespace {
// Answers std::nullopt, which converts to any optional, so a reader can fail with a single return.
// For readBool given 3 the text is "expected true or false, found a number".
std::nullopt_t fail(std::string& error, const std::string& expected, const Json::Value& got) {
    error = "expected " + expected + ", found " + describe(got);
    return std::nullopt;
}

// %g drops trailing zeros, so 100.0 reads "100", and keeps six significant digits, so a large
// limit such as 2147483647 reads "2.14748e+09". The longest result fits well within the 32
// characters.
std::string formatNumber(double d) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", d);
    return text;
}

// true and false do not pass as 1 and 0, whichever way jsoncpp classes them.
bool isNumber(const Json::Value& v) { return v.isNumeric() && !v.isBool(); }

// Both ends belong to the range. NaN and the infinities are refused whatever the limits are.
bool within(double d, Range range) { return std::isfinite(d) && d >= range.low && d <= range.high; }

std::nullopt_t outOfRange(std::string& error, Range range, double got) {
    error = "expected a number from " + formatNumber(range.low) + " to " + formatNumber(range.high) + ", found " +
            formatNumber(got);
    return std::nullopt;
}

std::optional<GLenum> blendFactor(const std::string& name) {
    static const std::pair<const char*, GLenum> kFactors[] = {
        {"zero", GL_ZERO},           {"one", GL_ONE},
        {"src_color", GL_SRC_COLOR}, {"one_minus_src_color", GL_ONE_MINUS_SRC_COLOR},
        {"src_alpha", GL_SRC_ALPHA}, {"one_minus_src_alpha", GL_ONE_MINUS_SRC_ALPHA},
        {"dst_alpha", GL_DST_ALPHA}, {"one_minus_dst_alpha", GL_ONE_MINUS_DST_ALPHA},
        {"dst_color", GL_DST_COLOR}, {"one_minus_dst_color", GL_ONE_MINUS_DST_COLOR},
    };
    for (const auto& [factorName, factor] : kFactors)
        if (name == factorName) return factor;
    return std::nullopt;
}
}   // namespace

// The isObject test guards the lookup, which throws in jsoncpp for arrays, texts and numbers. A
// member of the wrong kind is treated like a missing one.
std::string textOr(const Json::Value& object, const char* key, const std::string& fallback) {
    if (!object.isObject() || !object[key].isString()) return fallback;
    return object[key].asString();
}

bool boolOr(const Json::Value& object, const char* key, bool fallback) {
    if (!object.isObject() || !object[key].isBool()) return fallback;
    return object[key].asBool();
}

// Describes only the outermost kind, so a pair such as [1, "a"] is reported as "an array of 2".
std::string describe(const Json::Value& v) {
    switch (v.type()) {
        case Json::nullValue: return "nothing";
        case Json::intValue:
        case Json::uintValue:
        case Json::realValue: return "a number";
        case Json::stringValue: return "the text \"" + v.asString() + "\"";
        case Json::booleanValue: return "a true/false value";
        case Json::arrayValue: return "an array of " + std::to_string(v.size());
        case Json::objectValue: return "an object";
    }
    return "something else";
}

std::optional<bool> readBool(const Json::Value& v, std::string& error) {
    if (!v.isBool()) return fail(error, "true or false", v);
    return v.asBool();
}

std::optional<float> readFloat(const Json::Value& v, std::string& error) { return readFloatIn(v, kAnyNumber, error); }

// The range is tested on the double, before the value is narrowed to float.
std::optional<float> readFloatIn(const Json::Value& v, Range range, std::string& error) {
    if (!isNumber(v)) return fail(error, "a number", v);
    double d = v.asDouble();
    if (!within(d, range)) return outOfRange(error, range, d);
    return static_cast<float>(d);
}

std::optional<int> readInt(const Json::Value& v, std::string& error) {
    // These are the limits of a 32-bit int. A double holds both exactly, so no value that passes
    // can overflow the cast in readIntIn.
    return readIntIn(v, {-2147483648.0, 2147483647.0}, error);
}

// The range passed in must lie within that of int, as nothing else guards the cast. A real such as
// 3.0 equals its floor and is accepted as 3, while 2.5 is refused.
std::optional<int> readIntIn(const Json::Value& v, Range range, std::string& error) {
    if (!isNumber(v)) return fail(error, "a whole number", v);
    double d = v.asDouble();
    if (!std::isfinite(d) || d != std::floor(d)) return fail(error, "a whole number", v);
    if (!within(d, range)) return outOfRange(error, range, d);
    return static_cast<int>(d);
}

std::optional<std::string> readText(const Json::Value& v, std::string& error) {
    if (!v.isString()) return fail(error, "a text", v);
    return v.asString();
}

std::optional<Point> readPair(const Json::Value& v, std::string& error) {
    if (!v.isArray() || v.size() != 2 || !isNumber(v[0]) || !isNumber(v[1])) return fail(error, "[number, number]", v);
    for (const Json::Value& member : v)
        if (!within(member.asDouble(), kAnyNumber)) return outOfRange(error, kAnyNumber, member.asDouble());
    return Point(v[0].asFloat(), v[1].asFloat());
}

// The result is measured from the bottom left corner. With a reference of 480 by 320, [10, 20]
// becomes (48, 64) in percent, (10, 300) from topLeft, (470, 300) from topRight and (470, 20) from
// bottomRight. A "unit" that is missing or not a text counts as points.
std::optional<Point> readPosition(const Json::Value& v, const Size& ref, std::string& error) {
    if (v.isArray()) return readPair(v, error);
    if (!v.isObject()) return fail(error, "[x, y] or {\"value\": [x, y], \"unit\": ...}", v);
    std::optional<Point> p = readPair(v["value"], error);
    if (!p) return std::nullopt;
    std::string unit = textOr(v, "unit", "points");
    if (unit == "points") return p;
    if (unit == "percent") return Point(p->x * ref.width / 100, p->y * ref.height / 100);
    if (unit == "topLeft") return Point(p->x, ref.height - p->y);
    if (unit == "topRight") return Point(ref.width - p->x, ref.height - p->y);
    if (unit == "bottomRight") return Point(ref.width - p->x, p->y);
    error = "unknown position unit \"" + unit + "\" (points, percent, topLeft, topRight, bottomRight)";
    return std::nullopt;
}

std::optional<Size> readSize(const Json::Value& v, const Size& ref, std::string& error) {
    std::optional<Point> p;
    std::string unit = "points";
    if (v.isArray()) {
        p = readPair(v, error);
    } else if (v.isObject()) {
        p = readPair(v["value"], error);
        unit = textOr(v, "unit", "points");
    } else {
        return fail(error, "[width, height] or {\"value\": [w, h], \"unit\": ...}", v);
    }
    if (!p) return std::nullopt;
    if (unit == "points") return Size(p->x, p->y);
    if (unit == "percent") return Size(p->x * ref.width / 100, p->y * ref.height / 100);
    // The inset is the total taken off each dimension, not a margin per side: [20, 40] in 480 by
    // 320 gives 460 by 280.
    if (unit == "inset") return Size(ref.width - p->x, ref.height - p->y);
    error = "unknown size unit \"" + unit + "\" (points, percent, inset)";
    return std::nullopt;
}

// One number scales both axes alike, so 1.5 gives (1.5, 1.5).
std::optional<Point> readScale(const Json::Value& v, std::string& error) {
    if (isNumber(v)) {
        auto both = readFloat(v, error);
        return both ? std::optional<Point>(Point(*both, *both)) : std::nullopt;
    }
    if (v.isArray()) return readPair(v, error);
    return fail(error, "a number or [x, y]", v);
}

std::optional<Color3B> readColor3(const Json::Value& v, std::string& error) {
    if (v.isString()) {
        std::string text = v.asString();
        if (text.size() == 7 && text[0] == '#') {
            char* end = nullptr;
            unsigned long rgb = std::strtoul(text.c_str() + 1, &end, 16);
            if (end && *end == '\0')
                return Color3B{static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
                               static_cast<uint8_t>(rgb)};
        }
        return fail(error, "\"#RRGGBB\" or [r, g, b]", v);
    }
    if (!v.isArray() || v.size() != 3) return fail(error, "\"#RRGGBB\" or [r, g, b]", v);
    uint8_t c[3];
    for (unsigned i = 0; i < 3; ++i) {
        if (!v[i].isInt() || v[i].isBool() || v[i].asInt() < 0 || v[i].asInt() > 255)
            return fail(error, "[r, g, b] of whole numbers 0 to 255", v);
        c[i] = static_cast<uint8_t>(v[i].asInt());
    }
    return Color3B{c[0], c[1], c[2]};
}

std::optional<BlendFunc> readBlendFunc(const Json::Value& v, std::string& error) {
    if (!v.isArray() || v.size() != 2 || !v[0].isString() || !v[1].isString())
        return fail(error, "[source factor, destination factor] as names", v);
    // Both names are looked up before either is judged, and the message quotes the two together.
    auto src = blendFactor(v[0].asString()), dst = blendFactor(v[1].asString());
    if (!src || !dst) {
        error = "unknown blend factor in " + v[0].asString() + ", " + v[1].asString();
        return std::nullopt;
    }
    return BlendFunc{*src, *dst};
}

}   // namespace engine::layoutvalues
