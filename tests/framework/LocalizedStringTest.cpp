#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/platform/FileUtils.h"
#include "framework/VelaLocalizedString.h"
#include "framework/VelaUtil.h"
#include "support/GLTestEnvironment.h"

namespace {
// The entries go in as raw XML without escaping, so a caller can pass markup or entities and has
// to keep them well formed itself.
std::string stringFile(const std::string& entries) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<resources>\n" + entries + "</resources>\n";
}

// Turns a missing key into visible text. An empty value stays "", so the two cases can be told
// apart, and no std::string is ever built from a null pointer.
std::string valueOf(const VelaLocalizedString& table, const std::string& key) {
    const char* value = table.getString(key);
    return value ? value : "<absent>";
}

// Counts line breaks, not pieces of text, so a result of 1 for a log means one finished line.
size_t lineCount(const std::string& text) { return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')); }

// A scratch asset root holding a base string file and its French companion.
class LocalizedString : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir.write("strings/strings.xml", stringFile("<string name=\"title\">Colouring</string>\n"
                                                      "<string name=\"hello\">Hello</string>\n"));
        m_dir.write("strings/strings-fr.xml", stringFile("<string name=\"title\">Coloriage</string>\n"));
        // From here on, relative names such as strings/strings.xml resolve inside the scratch
        // directory.
        engine::FileUtils::shared().setSearchPaths({m_dir.path()});
    }
    // Runs before m_dir is destroyed, so the shared FileUtils stops pointing at the directory
    // while it still exists.
    void TearDown() override {
        engine::FileUtils::shared().setSearchPaths({""});
        VelaUtil::setCurrentLanguageCode("");
    }

    testsupport::TempDir m_dir;
};
}   // namespace

TEST_F(LocalizedString, ReadsStringElementsAnywhereWithEscapesTurnedIntoCharacters) {
    m_dir.write("strings/escapes.xml",
                "<resources><group>"
                "<string name=\"lines\">one\\ntwo\\tthree \\'four\\'</string>"
                "<string name=\"entities\">Tom &amp; Jerry&#10;&apos;</string>"
                "</group>"
                "<item name=\"ignored\">not a string</item>"
                "<string name=\"styled\">a <b>bold</b> word</string>"
                "<string name=\"empty\"/>"
                "<string name=\"twice\">first</string><string name=\"twice\">second</string>"
                "<string name=\"backslash\">\\\\n \\x</string>"
                "</resources>");
    VelaLocalizedString table;
    // The empty language keeps this to the one file, with no companion looked for.
    table.loadXml("strings/escapes.xml", "");

    EXPECT_EQ(valueOf(table, "lines"), "one\ntwo\tthree 'four'");
    EXPECT_EQ(valueOf(table, "entities"), "Tom & Jerry\n'");
    // Text inside nested markup is joined to the text around it, and the tags themselves are
    // dropped.
    EXPECT_EQ(valueOf(table, "styled"), "a bold word");
    EXPECT_EQ(valueOf(table, "empty"), "");
    EXPECT_EQ(valueOf(table, "twice"), "second");
    // The file holds two backslashes and an n, then a space, a backslash and an x. The second
    // backslash pairs with the n and becomes a line break, the first is left over, and the unknown
    // \x stays as written.
    EXPECT_EQ(valueOf(table, "backslash"), "\\\n \\x");   // backslash-n is replaced wherever it stands
    EXPECT_EQ(table.getString("ignored"), nullptr);
    EXPECT_EQ(table.getString("absent"), nullptr);
}

TEST_F(LocalizedString, CompanionReplacesItsKeysAndKeysItLacksKeepTheBaseText) {
    // The French file defines only the title, so hello shows whether the base text survives the
    // merge.
    std::unique_ptr<VelaLocalizedString> table = VelaLocalizedString::createFromXml("strings/strings.xml", "fr");
    EXPECT_EQ(valueOf(*table, "title"), "Coloriage");
    EXPECT_EQ(valueOf(*table, "hello"), "Hello");

    // Loading again for another language overwrites matching keys and keeps the rest.
    m_dir.write("strings/strings-de.xml", stringFile("<string name=\"hello\">Hallo</string>\n"
                                                     "<string name=\"extra\">Mehr</string>\n"));
    // The German file is named directly, as a base file with no companion. It has no title, so the
    // French one from the first load remains.
    table->loadXml("strings/strings-de.xml", "");
    EXPECT_EQ(valueOf(*table, "title"), "Coloriage");
    EXPECT_EQ(valueOf(*table, "hello"), "Hallo");
    EXPECT_EQ(valueOf(*table, "extra"), "Mehr");
}

TEST_F(LocalizedString, LanguageDefaultsToTheCurrentOneAndEmptyMeansNoCompanion) {
    VelaUtil::setCurrentLanguageCode("fr");
    // A null language asks VelaUtil for the current code, here fr; the empty string in the next
    // check is a real choice of no companion, even though fr is still set.
    EXPECT_EQ(valueOf(*VelaLocalizedString::createFromXml("strings/strings.xml", nullptr), "title"), "Coloriage");
    EXPECT_EQ(valueOf(*VelaLocalizedString::createFromXml("strings/strings.xml", ""), "title"), "Colouring");
}

TEST_F(LocalizedString, FileWithoutADotInItsOwnNameHasNoCompanion) {
    struct Case {
        const char* base;
        const char* wouldBeCompanion;   // what splitting at the last dot anywhere would read
    } cases[] = {
        {"strings/plain", "strings/plain-fr"},
        {"lang.v2/strings", "lang-fr.v2/strings"},
    };
    // For lang.v2/strings the last dot belongs to the directory, and splitting there would read
    // lang-fr.v2/strings. That file is really written, so a wrong split would show up as
    // "Translated" instead of passing unnoticed.
    for (const Case& c : cases) {
        m_dir.write(c.base, stringFile("<string name=\"title\">Base</string>"));
        m_dir.write(c.wouldBeCompanion, stringFile("<string name=\"title\">Translated</string>"));
        testsupport::LogCapture log;
        EXPECT_EQ(valueOf(*VelaLocalizedString::createFromXml(c.base, "fr"), "title"), "Base") << c.base;
        // An empty log shows that no companion was even tried, since a missing one is reported.
        EXPECT_EQ(log.text(), "") << c.base;
    }
}

// In broken.xml the title element is complete before the error further on, so the test also shows
// that entries read ahead of an error are not kept.
TEST_F(LocalizedString, BadFilesAddNothingKeepEarlierEntriesAndLogOneLineNamingTheFile) {
    struct Case {
        const char* fileName;
        const char* content;   // null: the file does not exist
    } cases[] = {
        {"strings/missing.xml", nullptr},
        {"strings/broken.xml", "<resources><string name=\"title\">Broken</string><string name=\"new\">x</resources>"},
        {"strings/notxml.xml", "title=Broken"},
    };
    for (const Case& c : cases) {
        if (c.content) m_dir.write(c.fileName, c.content);
        std::unique_ptr<VelaLocalizedString> table = VelaLocalizedString::createFromXml("strings/strings.xml", "fr");
        // Capturing starts after the good load, so the single expected line can only come from
        // loading the bad file.
        testsupport::LogCapture log;
        table->loadXml(c.fileName, "");

        EXPECT_EQ(valueOf(*table, "title"), "Coloriage") << c.fileName;
        EXPECT_EQ(valueOf(*table, "hello"), "Hello") << c.fileName;
        EXPECT_EQ(table->getString("new"), nullptr) << c.fileName;
        EXPECT_TRUE(log.contains(c.fileName)) << log.text();
        EXPECT_EQ(lineCount(log.text()), 1u) << log.text();
    }
}

// With ko the companion's name becomes strings/strings-ko.xml, which the fixture never writes. The
// failure costs one log line and leaves both base values in place.
TEST_F(LocalizedString, MissingCompanionKeepsTheBaseAndNamesTheCompanion) {
    testsupport::LogCapture log;
    std::unique_ptr<VelaLocalizedString> table = VelaLocalizedString::createFromXml("strings/strings.xml", "ko");
    EXPECT_EQ(valueOf(*table, "title"), "Colouring");
    EXPECT_EQ(valueOf(*table, "hello"), "Hello");
    EXPECT_TRUE(log.contains("strings/strings-ko.xml")) << log.text();
    EXPECT_EQ(lineCount(log.text()), 1u) << log.text();
}

TEST_F(LocalizedString, StringElementWithoutANameIsSkippedWithAWarning) {
    m_dir.write("strings/nameless.xml", stringFile("<string>orphan</string><string name=\"kept\">yes</string>"));
    testsupport::LogCapture log;
    std::unique_ptr<VelaLocalizedString> table = VelaLocalizedString::createFromXml("strings/nameless.xml", "");
    EXPECT_EQ(valueOf(*table, "kept"), "yes");
    EXPECT_EQ(table->getString(""), nullptr);
    EXPECT_TRUE(log.contains("strings/nameless.xml")) << log.text();
    EXPECT_EQ(lineCount(log.text()), 1u) << log.text();
}

// Asking twice has to give the same pointer, which the test does not own, while createFromXml
// hands over a table that dies with its unique_ptr.
TEST_F(LocalizedString, SharedInstanceIsOneTableSeparateFromCreatedOnes) {
    VelaLocalizedString* shared = VelaLocalizedString::sharedInstance();
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(VelaLocalizedString::sharedInstance(), shared);
    std::unique_ptr<VelaLocalizedString> own = VelaLocalizedString::createFromXml("strings/strings.xml", "");
    EXPECT_NE(own.get(), shared);
}

TEST_F(LocalizedString, AnEndlessTextIsCutToSixteenKilobytesAndNamed) {
    m_dir.write("strings/endless.xml", stringFile("<string name=\"story\">" + std::string(200000, 'a') +
                                                  "</string>\n<string name=\"next\">ok</string>\n"));
    testsupport::LogCapture log;
    VelaLocalizedString table;
    table.loadXml("strings/endless.xml", "");
    EXPECT_EQ(valueOf(table, "story").size(), 16384u);
    EXPECT_EQ(valueOf(table, "next"), "ok") << "the texts after it stand";
    EXPECT_TRUE(log.contains("strings/endless.xml: \"story\": the text is cut to 16384 bytes")) << log.text();
}
