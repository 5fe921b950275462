// JsonText: one way to read a JSON text, for every reader of layouts, sprite
// sheets, configuration and downloaded files.
//
// jsoncpp answers most bad texts with false and a message, but throws for some
// (nesting deeper than its stack limit); this turns that into false as well, so
// no reader of outside input can be ended by an exception. Comments are allowed.
#pragma once

#include <json/json.h>

#include <string>

namespace engine {

// Parses `text` into `root`; false with jsoncpp's message in `errors` otherwise.
bool parseJsonText(const std::string& text, Json::Value& root, std::string& errors);

}   // namespace engine
