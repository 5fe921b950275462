#include "engine/platform/SAXParser.h"

#include <expat.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <type_traits>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {

namespace {

// The state of one run over one document: the delegate and the text
// gathered since the last tag.
class ParseRun {
public:
    explicit ParseRun(SAXDelegator* delegator) : m_pDelegator(delegator) {}

    void install(XML_Parser parser) {
        XML_SetUserData(parser, this);
        XML_SetElementHandler(parser, &ParseRun::onStart, &ParseRun::onEnd);
        XML_SetCharacterDataHandler(parser, &ParseRun::onText);
    }

private:
    static void XMLCALL onStart(void* userData, const XML_Char* name, const XML_Char** attributes) {
        ParseRun* run = static_cast<ParseRun*>(userData);
        run->flushText();
        if (!run->m_pDelegator) return;
        SAXAttributes list;
        for (const XML_Char** pair = attributes; pair[0]; pair += 2) list.push_back({pair[0], pair[1]});
        run->m_pDelegator->startElement(name, list);
    }

    static void XMLCALL onEnd(void* userData, const XML_Char* name) {
        ParseRun* run = static_cast<ParseRun*>(userData);
        run->flushText();
        if (run->m_pDelegator) run->m_pDelegator->endElement(name);
    }

    static void XMLCALL onText(void* userData, const XML_Char* text, int length) {
        static_cast<ParseRun*>(userData)->m_strPendingText.append(text, static_cast<size_t>(length));
    }

    // Hands the gathered text over in one piece. Text can only stand inside
    // the root element, so every piece is followed by a tag that flushes it.
    void flushText() {
        if (m_strPendingText.empty()) return;
        if (m_pDelegator) m_pDelegator->textHandler(m_strPendingText);
        m_strPendingText.clear();
    }

    SAXDelegator* m_pDelegator;     // not owned; may be null
    std::string m_strPendingText;   // text since the last tag, initially empty
};

struct ExpatParserDeleter {
    void operator()(XML_Parser parser) const { XML_ParserFree(parser); }
};
using ExpatParser = std::unique_ptr<std::remove_pointer_t<XML_Parser>, ExpatParserDeleter>;

// Expat takes lengths as int; larger documents go in slices.
constexpr size_t kSliceBytes = INT_MAX;

}   // namespace

const std::string* findAttribute(const SAXAttributes& attributes, const std::string& name) {
    for (const SAXAttribute& attribute : attributes) {
        if (attribute.name == name) return &attribute.value;
    }
    return nullptr;
}

bool SAXParser::parse(const std::string& fileName) {
    ResolvedPath resolved = FileUtils::shared().resolve(fileName);
    std::vector<uint8_t> bytes;
    if (!resolved.found || !FileUtils::shared().getFileData(resolved.path, bytes)) {
        ENGINE_LOGE("SAXParser", "%s: XML file not found", fileName.c_str());
        return false;
    }
    return parse(reinterpret_cast<const char*>(bytes.data()), bytes.size(), resolved.path);
}

bool SAXParser::parse(const char* data, size_t length, const std::string& nameForLog) {
    // Forcing UTF-8 makes the library ignore any other encoding a document declares.
    ExpatParser parser(XML_ParserCreate("UTF-8"));
    if (!parser) {
        ENGINE_LOGE("SAXParser", "%s: cannot create an XML parser", nameForLog.c_str());
        return false;
    }
    ParseRun run(m_pDelegator);
    run.install(parser.get());

    if (!data) length = 0;   // no bytes: an empty document, which the library rejects
    size_t offset = 0;
    do {
        size_t slice = std::min(length - offset, kSliceBytes);
        bool last = offset + slice == length;
        if (XML_Parse(parser.get(), data ? data + offset : "", static_cast<int>(slice), last) != XML_STATUS_OK) {
            ENGINE_LOGE("SAXParser", "%s: line %lu, column %lu: %s", nameForLog.c_str(),
                        static_cast<unsigned long>(XML_GetCurrentLineNumber(parser.get())),
                        static_cast<unsigned long>(XML_GetCurrentColumnNumber(parser.get()) + 1),
                        XML_ErrorString(XML_GetErrorCode(parser.get())));
            return false;
        }
        offset += slice;
    } while (offset < length);
    return true;
}

}   // namespace engine
