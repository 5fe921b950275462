// The configuration store: key lookup with the language override, the typed
// getters and their defaults, the answer of which files to download, and
// list configurations that cannot be used.
#include <gtest/gtest.h>
#include <json/json.h>

#include <string>
#include <vector>

#include "configuration/DataManager.h"
#include "framework/VelaUtil.h"
#include "framework/strutil.h"
#include "support/GLTestEnvironment.h"

namespace {
using Texts = std::vector<std::string>;

// A "config" entry: a text value, or a file object when `type` is given.
std::string entry(const std::string& key, const std::string& value, const char* type = nullptr) {
    Json::Value object;
    object["k"] = key;
    object["v"] = value;
    if (type) object["vt"] = type;
    return Json::writeString(Json::StreamWriterBuilder(), object);
}

std::string fileObject(const std::string& url, int size = 10) {
    return R"({"url": ")" + url + R"(", "size": )" + std::to_string(size) + R"(, "checksum": "c-)" + url + R"("})";
}

std::string listOf(const Texts& entries) {
    std::string text = R"({"version": 3, "config": [)";
    for (size_t i = 0; i < entries.size(); ++i) text += (i ? "," : "") + entries[i];
    return text + "]}";
}

// The URLs of an update-file answer, in its order; the answer must be a JSON array.
Texts urlsOf(const char* answer) {
    Json::Value array;
    std::string errors;
    std::string text = answer;
    std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
    EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &array, &errors)) << text;
    EXPECT_TRUE(array.isArray()) << text;
    Texts urls;
    for (const Json::Value& file : array) urls.push_back(file["url"].asString());
    return urls;
}

int linesFrom(const testsupport::LogCapture& log, const std::string& tag) {
    int count = 0;
    for (size_t at = log.text().find(tag + ": "); at != std::string::npos; at = log.text().find(tag + ": ", at + 1))
        ++count;
    return count;
}

class DataManagerTest : public ::testing::Test {
protected:
    void SetUp() override { VelaUtil::setCurrentLanguageCode("en"); }
    void TearDown() override {
        VelaUtil::setCurrentLanguageCode("");
        m_pData->clearDatas();
    }
    DataManager* m_pData = DataManager::shareInstance();
};
}   // namespace

TEST_F(DataManagerTest, KeysMatchWithoutCaseOrSpacesAndTheLanguageEntryWins) {
    m_pData->parseData(
        listOf({entry("  Title_Text ", "plain"), entry("TITLE_TEXT-KO", "korean"), entry("only-ja", "j")}));
    struct Case {
        const char* language;
        const char* key;
        const char* value;
    } cases[] = {
        {"en", "title_text", "plain"},
        {"en", "TITLE_TEXT ", "plain"},
        {"ko", "Title_Text\t", "korean"},
        {"KO", "title_text", "korean"},
        {"ja", "only", "j"},
        {"en", "only", "(none)"},
        {"ko", "title_text-ko", "korean"},
    };
    for (const Case& c : cases) {
        VelaUtil::setCurrentLanguageCode(c.language);
        EXPECT_EQ(m_pData->getConfigDataAsString(c.key, "(none)"), c.value) << c.language << " " << c.key;
    }
}

TEST_F(DataManagerTest, TypedGettersReadTheTextAndMissingKeysAnswerTheirDefaults) {
    m_pData->parseData(
        listOf({entry("count", " 42px"), entry("ratio", "1.5em"), entry("word", "abc"),
                entry("names", " red , green ,blue "), entry("numbers", "3, x,,-7"), entry("empty", "")}));
    EXPECT_EQ(m_pData->getConfigDataAsInt("count", -1), 42);
    EXPECT_EQ(m_pData->getConfigDataAsInt("word", -1), 0) << "a text that is no number reads 0, not the default";
    EXPECT_EQ(m_pData->getConfigDataAsInt("missing", -1), -1);
    EXPECT_FLOAT_EQ(m_pData->getConfigDataAsFloat("ratio", 9.0f), 1.5f);
    EXPECT_FLOAT_EQ(m_pData->getConfigDataAsFloat("missing", 9.0f), 9.0f);
    EXPECT_EQ(m_pData->getConfigDataAsString("missing", "fallback"), "fallback");
    EXPECT_EQ(m_pData->getConfigDataAsString("empty", "fallback"), "") << "a present empty value is the value";
    EXPECT_EQ(m_pData->getConfigDataAsStringArray("names"), (Texts{"red", "green", "blue"}));
    EXPECT_EQ(m_pData->getConfigDataAsStringArray("numbers"), (Texts{"3", "x", "", "-7"}));
    EXPECT_EQ(m_pData->getConfigDataAsIntArray("numbers"), (std::vector<int>{3, 0, 0, -7}));
    EXPECT_TRUE(m_pData->getConfigDataAsStringArray("empty").empty());
    EXPECT_TRUE(m_pData->getConfigDataAsIntArray("missing").empty());
    EXPECT_EQ(m_pData->getConfigData("missing"), nullptr);
}

TEST_F(DataManagerTest, EachParseReplacesTheStoreAndALaterEntryReplacesAnEarlierOne) {
    m_pData->parseData(listOf({entry("a", "1"), entry("b", "2"), entry("A ", "3", "file")}));
    const ConfigEntry* a = m_pData->getConfigData("a");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->m_strKey, "a");
    EXPECT_EQ(a->m_strValue, "3");
    EXPECT_EQ(a->m_strValueType, "file");
    EXPECT_EQ(m_pData->getConfigData("b")->m_strValueType, "") << "an absent \"vt\" reads empty";

    m_pData->parseData("");
    EXPECT_EQ(m_pData->getConfigDataAsInt("b", -1), 2) << "an empty text changes nothing";
    m_pData->parseData(listOf({entry("c", "4")}));
    EXPECT_EQ(m_pData->getConfigDataAsInt("b", -1), -1) << "a new list replaces the whole store";
    EXPECT_EQ(m_pData->getConfigDataAsInt("c", -1), 4);
}

TEST_F(DataManagerTest, TheUpdateAnswerChoosesOneFilePerSettingInTheCurrentLanguage) {
    std::string list = listOf({entry("banner_item_1_img", fileObject("http://s/b1.png"), "file"),
                               entry("banner_item_1_img-ko", fileObject("http://s/b1-ko.png"), "file")});
    VelaUtil::setCurrentLanguageCode("ko");
    EXPECT_EQ(urlsOf(m_pData->parseDataToBeUpdatedFile(list)), (Texts{"http://s/b1-ko.png"}));
    VelaUtil::setCurrentLanguageCode("en");
    EXPECT_EQ(urlsOf(m_pData->parseDataToBeUpdatedFile(list)), (Texts{"http://s/b1.png"}));

    // Only the Korean file: with another language nothing is chosen for the setting.
    std::string koreanOnly = listOf({entry("popup_img-ko", fileObject("k.png"), "file")});
    EXPECT_STREQ(m_pData->parseDataToBeUpdatedFile(koreanOnly), "[]");
}

TEST_F(DataManagerTest, TheUpdateAnswerIsSortedByUrlWithoutRepeatsAndHoldsTheObjectsWhole) {
    std::string list = listOf({
        entry("z_first", fileObject("b.png", 1), "file"),
        entry("a_second", fileObject("b.png", 2), "file"),   // same URL: the first in key order stays
        entry("m_third", fileObject("a.png", 3), "file"),
        entry("plain", fileObject("c.png"), "File"),   // not "file": a text value
        entry("no_url", R"({"size": 4})", "file"),
        entry("empty_url", fileObject(""), "file"),
        entry("not_json", "{broken", "file"),
    });
    const char* answer = m_pData->parseDataToBeUpdatedFile(list);
    EXPECT_EQ(urlsOf(answer), (Texts{"a.png", "b.png"}));
    EXPECT_NE(std::string(answer).find('\n'), std::string::npos) << "written indented: " << answer;

    Json::Value array;
    std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
    std::string text = answer;
    ASSERT_TRUE(reader->parse(text.data(), text.data() + text.size(), &array, nullptr));
    EXPECT_EQ(array[1]["size"].asInt(), 2) << "\"a_second\" comes first in key order";
    EXPECT_EQ(array[1]["checksum"].asString(), "c-b.png");
}

TEST_F(DataManagerTest, OnlyAFileEntryWithAUrlHasAFilePath) {
    // Without a host the patcher answers "" for every address; what matters here is
    // that nothing else ever answers a path.
    m_pData->parseData(listOf({entry("capital", fileObject("c.png"), "File"), entry("text", "c.png"),
                               entry("broken", "{", "file"), entry("no_url", "{}", "file")}));
    for (const char* key : {"capital", "text", "broken", "no_url", "missing"})
        EXPECT_EQ(m_pData->getConfigDataAsFilePath(key), "") << key;
}

TEST_F(DataManagerTest, AListThatCannotBeUsedLeavesDefaultsAndSaysWhyInOneLine) {
    struct Case {
        std::string text;
        const char* says;
    } cases[] = {
        {"not json at all", "does not parse"},
        {R"({"config": )", "does not parse"},
        {R"([1, 2])", "\"config\" is not an array"},
        {R"({"config": {"k": "count", "v": "5"}})", "\"config\" is not an array"},
        {R"({"config": "count=5"})", "\"config\" is not an array"},
        {std::string(100000, '['), "does not parse"},   // deeper than the reader goes
    };
    for (const Case& c : cases) {
        m_pData->parseData(listOf({entry("count", "5")}));
        testsupport::LogCapture log;
        m_pData->parseData(c.text);
        EXPECT_EQ(m_pData->getConfigDataAsInt("count", -1), -1) << c.text.substr(0, 40);
        EXPECT_EQ(linesFrom(log, "DataManager"), 1) << log.text();
        EXPECT_TRUE(log.contains(c.says)) << log.text();
        EXPECT_STREQ(m_pData->parseDataToBeUpdatedFile(c.text), "[]");
    }
}

TEST_F(DataManagerTest, EntriesOfTheWrongKindAreLeftOutAndTheRestIsKept) {
    std::string list = R"({"config": [
        {"k": "good", "v": "1"},
        "not an object",
        {"k": 5, "v": "number key"},
        {"k": "number_value", "v": 5},
        {"k": "object_type", "v": "x", "vt": {"a": 1}},
        {"k": "   ", "v": "empty key"},
        {"k": ")" + std::string(300, 'x') +
                       R"(", "v": "huge key"},
        {"k": "bell\u0007", "v": "odd key"},
        {"k": "null_type", "v": "2", "vt": null},
        {"v": "no key"}
    ]})";
    testsupport::LogCapture log;
    m_pData->parseData(list);
    EXPECT_EQ(m_pData->getConfigDataAsInt("good", -1), 1);
    EXPECT_EQ(m_pData->getConfigDataAsInt("null_type", -1), 2) << "a null \"vt\" reads empty";
    EXPECT_EQ(m_pData->getConfigData("null_type")->m_strValueType, "");
    for (const char* gone : {"number_value", "object_type", "bell\a"})
        EXPECT_EQ(m_pData->getConfigData(gone), nullptr) << gone;
    EXPECT_EQ(linesFrom(log, "DataManager"), 1) << log.text();
    EXPECT_TRUE(
        log.contains("entry 1 is not an object; entry 2: \"k\" is not a text; \"number_value\": \"v\" is not a text; "
                     "and 5 more"))
        << log.text();
}

// A server's text of 50 million characters killed the app at every launch: its label took
// gigabytes. A value is cut to 16 KB as the list is read, never inside a character.
TEST_F(DataManagerTest, AnEndlessValueIsCutToSixteenKilobytesWholeCharactersAndNamed) {
    const std::string endless = std::string(1, 'a') + strutil::repeat("\xe2\x98\x85", 1000000);   // "a★★★..."
    testsupport::LogCapture log;
    m_pData->parseData(R"({"config": [{"k": "banner_item_1_text", "v": ")" + endless +
                       R"("}, {"k": "next", "v": "1"}]})");
    const std::string kept = m_pData->getConfigDataAsString("banner_item_1_text", "");
    EXPECT_EQ(kept.size(), 16384u) << "1 + 3 x 5461 bytes: the last star would not fit whole";
    EXPECT_EQ(kept.substr(kept.size() - 3), "\xe2\x98\x85");
    EXPECT_EQ(m_pData->getConfigDataAsInt("next", 0), 1) << "the rest of the list stands";
    EXPECT_TRUE(log.contains("\"banner_item_1_text\": the value of 3000001 bytes is cut to 16384")) << log.text();
}
