#include "framework/VelaLocalizedString.h"

#include "engine/base/Log.h"
#include "framework/VelaUtil.h"
#include "framework/strutil.h"

namespace {
constexpr size_t kLongestText = 16384;   // bytes of one text; the longest real one is a few hundred

constexpr const char* kTag = "VelaLocalizedString";

// The escapes string files use for characters XML text cannot show plainly.
std::string unescapeValue(const std::string& text) {
    // In the file an escape is two characters, a backslash and a letter or apostrophe; each call
    // replaces one kind.
    std::string value = strutil::replaceAll(text, "\\n", "\n");
    value = strutil::replaceAll(value, "\\t", "\t");
    return strutil::replaceAll(value, "\\'", "'");
}

// "strings/strings.xml" and "ko" -> "strings/strings-ko.xml"; empty when the
// file's own name has no dot (a dot in a folder name does not count).
std::string companionFileName(const std::string& fileName, const std::string& language) {
    size_t dot = fileName.rfind('.');
    size_t slash = fileName.rfind('/');
    // In "str.v2/strings" the dot is at 3 and the slash at 6, so there is no companion.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    return strutil::format("%s-%s%s", fileName.substr(0, dot).c_str(), language.c_str(), fileName.substr(dot).c_str());
}

}   // namespace

VelaLocalizedString* VelaLocalizedString::sharedInstance() {
    static VelaLocalizedString instance;
    return &instance;
}

std::unique_ptr<VelaLocalizedString> VelaLocalizedString::createFromXml(const std::string& fileName,
                                                                        const char* languageCode) {
    auto table = std::make_unique<VelaLocalizedString>();
    table->loadXml(fileName, languageCode);
    return table;
}

void VelaLocalizedString::loadXml(const std::string& fileName, const char* languageCode) {
    mergeFile(fileName);
    // Null asks for the current language, while an empty string passes through and ends the load
    // after the base file.
    std::string language = languageCode ? languageCode : VelaUtil::getCurrentLanguageCode();
    if (language.empty()) return;
    std::string companion = companionFileName(fileName, language);
    if (!companion.empty()) mergeFile(companion);
}

const char* VelaLocalizedString::getString(const std::string& key) const {
    auto entry = m_mapStrings.find(key);
    // The characters belong to the map's own string, and std::map does not move its entries when
    // other keys are added.
    return entry == m_mapStrings.end() ? nullptr : entry->second.c_str();
}

void VelaLocalizedString::mergeFile(const std::string& fileName) {
    VelaLocalizedStringDictMaker maker;
    if (!maker.readFile(fileName)) return;
    for (const auto& [key, value] : maker.getStrings()) m_mapStrings[key] = value;
}

bool VelaLocalizedStringDictMaker::readFile(const std::string& fileName) {
    m_strFileName = fileName;
    engine::SAXParser parser;
    parser.setDelegator(this);
    return parser.parse(fileName);
}

void VelaLocalizedStringDictMaker::startElement(const std::string& name, const engine::SAXAttributes& attributes) {
    if (name != "string") return;
    const std::string* key = engine::findAttribute(attributes, "name");
    if (!key) {
        ENGINE_LOGW(kTag, "%s: a string element without a name is skipped", m_strFileName.c_str());
        // m_bInsideString is left alone, so outside an entry the text and end tag of this element
        // are ignored.
        return;
    }
    m_bInsideString = true;
    m_strKey = *key;
    m_strText.clear();
}

void VelaLocalizedStringDictMaker::endElement(const std::string& name) {
    if (name != "string" || !m_bInsideString) return;
    if (m_strText.size() > kLongestText) {
        ENGINE_LOGW(kTag, "%s: \"%s\": the text is cut to %zu bytes (no text of the app is that long)",
                    m_strFileName.c_str(), m_strKey.c_str(), kLongestText);
        m_strText = strutil::cutToBytes(m_strText, kLongestText);
    }
    m_mapStrings[m_strKey] = unescapeValue(m_strText);
    m_bInsideString = false;
}

void VelaLocalizedStringDictMaker::textHandler(const std::string& text) {
    // Text of elements inside the entry (such as <b>) is part of the value.
    // Past the cap nothing more is kept: a file of one endless text costs no more than the cap.
    if (m_bInsideString && m_strText.size() <= kLongestText) m_strText += text;
}
