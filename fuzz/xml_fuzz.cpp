// Feeds arbitrary bytes to the XML reader: it must parse or report, never crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/base/Log.h"
#include "engine/platform/SAXParser.h"

namespace {
// Touches every call-back's arguments, so bad ones show under the sanitizers.
class Reader : public engine::SAXDelegator {
public:
    void startElement(const std::string& name, const engine::SAXAttributes& attributes) override {
        total += name.size() + attributes.size();
    }
    void endElement(const std::string& name) override { total += name.size(); }
    void textHandler(const std::string& text) override { total += text.size(); }
    size_t total = 0;
};
}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        engine::setLogSink([](engine::LogPriority, const std::string&, const std::string&) {});
        return true;
    }();
    (void)quiet;
    Reader reader;
    engine::SAXParser parser;
    parser.setDelegator(&reader);
    parser.parse(reinterpret_cast<const char*>(data), size, "fuzz.xml");
    return 0;
}
