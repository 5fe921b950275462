// SAXParser: reads an XML document (UTF-8) and reports it to a delegate as
// it goes: each element's start with its attributes in document order, its
// text, and its end.
//
// Text: the pieces the XML library hands over (it splits text at entity
// references, CDATA sections, comments and buffer edges) are merged, so the
// delegate receives all the text between two tags in one call, entities and
// character references already decoded. Whitespace is passed on unchanged;
// empty text is never reported.
//
// Failures: a missing file, or a document that is not well-formed, answers
// false with one diagnostic naming the file (and, for bad XML, the line, the
// column counted from 1, and the reason). Call-backs made before the error
// stay made: a reader that must take all or nothing collects what it is told
// and keeps it only when `parse` answers true.
//
// The parser does not own its delegate. One parser may run several
// documents, one after the other; a delegate may start another parser from
// inside a call-back.
//
// Threading: engine thread only.
//
//   class StringsReader : public SAXDelegator { ... };
//   StringsReader reader;
//   SAXParser parser;
//   parser.setDelegator(&reader);
//   if (!parser.parse("strings/strings.xml")) ...   // search paths apply
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace engine {

struct SAXAttribute {
    std::string name;
    std::string value;
};

// An element's attributes in the order the document gives them.
using SAXAttributes = std::vector<SAXAttribute>;

// The value of the attribute called `name`, or null when the element has none.
const std::string* findAttribute(const SAXAttributes& attributes, const std::string& name);

class SAXDelegator {
public:
    virtual ~SAXDelegator() = default;
    virtual void startElement(const std::string& name, const SAXAttributes& attributes) = 0;
    virtual void endElement(const std::string& name) = 0;
    // All the text between the previous tag and the next one.
    virtual void textHandler(const std::string& text) = 0;
};

class SAXParser {
public:
    // Not owned; null parses without reporting (a well-formedness check).
    void setDelegator(SAXDelegator* delegator) { m_pDelegator = delegator; }
    SAXDelegator* getDelegator() const { return m_pDelegator; }

    // Reads the file through the file utilities, so search paths apply.
    bool parse(const std::string& fileName);
    // Parses bytes in memory; `nameForLog` names them in diagnostics.
    bool parse(const char* data, size_t length, const std::string& nameForLog);

private:
    SAXDelegator* m_pDelegator = nullptr;   // not owned; may be null
};

}   // namespace engine
