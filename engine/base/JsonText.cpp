#include "engine/base/JsonText.h"

#include <memory>

namespace engine {

bool parseJsonText(const std::string& text, Json::Value& root, std::string& errors) {
    Json::CharReaderBuilder builder;
    // Comments are still accepted, just not stored in `root`.
    builder["collectComments"] = false;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    try {
        return reader->parse(text.data(), text.data() + text.size(), &root, &errors);
    } catch (const Json::Exception& e) {
        errors = e.what();
        return false;
    }
}

}   // namespace engine
