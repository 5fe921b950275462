#include "configuration/WebData.h"

namespace {
std::string textMember(const Json::Value& object, const char* name) {
    const Json::Value& member = object[name];
    return member.isString() ? member.asString() : std::string();
}

int intMember(const Json::Value& object, const char* name) {
    const Json::Value& member = object[name];
    return member.isInt() ? member.asInt() : 0;
}
}   // namespace

std::optional<WebData> WebData::createFromJSON(const Json::Value& value) {
    if (!value.isObject()) return std::nullopt;
    WebData file;
    file.m_strUrl = textMember(value, "url");
    file.m_iSize = intMember(value, "size");
    file.m_strChecksum = textMember(value, "checksum");
    return file;
}
