// WebData: one downloadable file of the list configuration, as the patcher
// knows it: where it comes from (also its identity), its size in bytes and
// its checksum. The file object is a JSON object {"url", "size", "checksum"};
// the text of a "file" entry's value is one.
//
//   if (std::optional<WebData> file = WebData::createFromJSON(object)) fetch(file->m_strUrl);
//
// A member of the wrong JSON kind reads as missing (empty text, size 0): the
// object comes from a server and may be anything.
#pragma once

#include <json/value.h>

#include <optional>
#include <string>

class WebData {
public:
    // None for a null value or one that is not an object.
    static std::optional<WebData> createFromJSON(const Json::Value& value);

    std::string m_strUrl;        // where the file is downloaded from; "" when missing
    int m_iSize = 0;             // bytes; 0 when missing
    std::string m_strChecksum;   // as the server gave it; "" when missing
};
