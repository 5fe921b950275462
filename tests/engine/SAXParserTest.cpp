#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/FileUtils.h"
#include "engine/platform/SAXParser.h"
#include "support/GLTestEnvironment.h"

using namespace engine;

namespace {
// Writes every call-back down as one line.
class RecordingDelegator : public SAXDelegator {
public:
    void startElement(const std::string& name, const SAXAttributes& attributes) override {
        std::string line = "start " + name;
        // Attributes are appended in the order received, so a parser that sorted them would change
        // the line.
        for (const SAXAttribute& attribute : attributes) line += " " + attribute.name + "=" + attribute.value;
        m_vecEvents.push_back(line);
    }
    void endElement(const std::string& name) override { m_vecEvents.push_back("end " + name); }
    void textHandler(const std::string& text) override { m_vecEvents.push_back("text [" + text + "]"); }

    std::vector<std::string> m_vecEvents;
};

class SAXParserTest : public ::testing::Test {
protected:
    void SetUp() override { m_parser.setDelegator(&m_recorder); }
    // The search paths belong to a shared object that outlives the fixture, so they are put back
    // before the temporary folder goes.
    void TearDown() override { FileUtils::shared().setSearchPaths({""}); }

    testsupport::TempDir m_dir;
    // Declared before the parser that points to it, so it is destroyed after the parser.
    RecordingDelegator m_recorder;
    SAXParser m_parser;
};
}   // namespace

TEST_F(SAXParserTest, ReportsElementsAttributesInOrderAndMergedDecodedText) {
    // Expat hands the text of <string> over in pieces (at each entity, the
    // CDATA section and the comment); the delegate sees one text.
    m_dir.write(
        "strings/strings.xml",
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<resources zeta=\"1\" alpha=\"2\" mid=\"&quot;3&quot;\">"
        "<string name=\"title\">Tom &amp; Jerry &lt;3 &#x263A; caf\xC3\xA9<![CDATA[ <raw> ]]><!-- note -->end</string>"
        "<group><empty/></group>\n"
        "</resources>\n");
    FileUtils::shared().setSearchPaths({m_dir.path()});

    ASSERT_TRUE(m_parser.parse("strings/strings.xml"));
    std::vector<std::string> expected = {
        "start resources zeta=1 alpha=2 mid=\"3\"",
        "start string name=title",
        "text [Tom & Jerry <3 \xE2\x98\xBA caf\xC3\xA9 <raw> end]",
        "end string",
        "start group",
        "start empty",
        "end empty",
        "end group",
        "text [\n]",
        "end resources",
    };
    EXPECT_EQ(m_recorder.m_vecEvents, expected);
}

TEST_F(SAXParserTest, FindAttributeAnswersTheValueOrNull) {
    SAXAttributes attributes = {{"name", "title"}, {"lang", "ko"}};
    ASSERT_NE(findAttribute(attributes, "lang"), nullptr);
    EXPECT_EQ(*findAttribute(attributes, "lang"), "ko");
    EXPECT_EQ(findAttribute(attributes, "missing"), nullptr);
}

// Lines and columns count from 1. In the first case column 8 is the name inside the closing tag,
// after two spaces, the three characters of <b> and "</". The duplicate attribute is reported
// where its second name begins, and an empty document fails because it has no root element.
TEST_F(SAXParserTest, MalformedDocumentsFailNamingFileLineAndReason) {
    struct Case {
        const char* document;
        const char* where;
        const char* reason;
    } cases[] = {
        {"<a>\n  <b></a>", "line 2, column 8", "mismatched tag"},
        {"<a>\n<b>\n", "line 3, column 1", "no element found"},
        {"", "line 1, column 1", "no element found"},
        {"<a>\xFF</a>", "line 1, column 4", "not well-formed"},
        {"<a x=\"1\" x=\"2\"/>", "line 1, column 10", "duplicate attribute"},
    };
    for (const Case& c : cases) {
        std::string path = m_dir.write("bad.xml", c.document);
        // A new capture for each document, so a message left by an earlier case cannot satisfy
        // this one.
        testsupport::LogCapture log;
        EXPECT_FALSE(m_parser.parse(path)) << c.document;
        EXPECT_TRUE(log.contains("SAXParser: " + path + ": " + c.where + ": " + c.reason)) << log.text();
    }
}

TEST_F(SAXParserTest, MemoryDocumentsAreNamedByTheirLogName) {
    testsupport::LogCapture log;
    std::string document = "<a><b></a>";
    // The buffer is passed with its length, and the last argument serves only as the name in
    // messages. Column 9 is again the name in the mismatched closing tag.
    EXPECT_FALSE(m_parser.parse(document.data(), document.size(), "download.xml"));
    EXPECT_TRUE(log.contains("download.xml: line 1, column 9: mismatched tag")) << log.text();
}

TEST_F(SAXParserTest, MissingFileFailsWithOneDiagnosticAndNoCallbacks) {
    testsupport::LogCapture log;
    EXPECT_FALSE(m_parser.parse("strings/nowhere.xml"));
    // The whole log is compared, so a second message from a lower layer would fail the test too.
    EXPECT_EQ(log.text(), "SAXParser: strings/nowhere.xml: XML file not found\n");
    EXPECT_TRUE(m_recorder.m_vecEvents.empty());
}
