// VelaLocalizedString: the app's translated texts, by key, read from an XML
// string file and its language companion.
//
// A string file is an XML document in which every element named "string"
// is one entry: its attribute "name" is the key, its text the value, with
// the escapes \n (line feed), \t (tab) and \' (apostrophe) turned into the
// characters. Everything else in the document is ignored, and a later
// entry of a key replaces an earlier one.
//
// `loadXml("strings/strings.xml", "ko")` reads the base file, then its
// companion "strings/strings-ko.xml" over it, so keys the translation lacks
// keep the base text. Without a language the current one is used
// (VelaUtil::getCurrentLanguageCode); a file name whose last part has no
// dot has no companion. Loads only add and overwrite: loading again for
// another language keeps the keys that language does not give.
//
// Failures: a string file that is missing or not well-formed contributes
// nothing, and the earlier entries stay; the XML reader logs one line
// naming the file (and for bad XML where and why). A "string" element
// without a name is skipped with a warning naming the file.
//
// Ownership: a plain object, not reference counted. The shared instance is
// made on first use and kept for the process; `createFromXml` answers one
// the caller owns. Files are read through engine::FileUtils, so search
// paths apply.
//
// Threading: engine thread only.
//
//   VelaLocalizedString::sharedInstance()->loadXml("strings/strings.xml", nullptr);
//   const char* title = VelaLocalizedString::sharedInstance()->getString("menu_title");
//   label->setString(title ? title : "Colouring");
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/platform/SAXParser.h"

class VelaLocalizedString {
public:
    static VelaLocalizedString* sharedInstance();
    // A new table (owned by the caller) that has run loadXml(fileName, languageCode).
    static std::unique_ptr<VelaLocalizedString> createFromXml(const std::string& fileName, const char* languageCode);

    // Reads `fileName` and then its companion for `languageCode` (null: the
    // current language; empty: no companion) over the entries held.
    void loadXml(const std::string& fileName, const char* languageCode);

    // The value's characters, or null when the key is absent. The pointer
    // stays good until a later load replaces that key.
    const char* getString(const std::string& key) const;

private:
    // Copies the entries of one string file over the table; nothing when it cannot be read.
    void mergeFile(const std::string& fileName);

    std::map<std::string, std::string> m_mapStrings;   // key -> value, empty at first
};

// The XML reader's delegate for one string file: collects the file's
// entries in a map of its own, which the table takes only when the whole
// file was read.
class VelaLocalizedStringDictMaker : public engine::SAXDelegator {
public:
    // Reads one string file; false (with the reader's diagnostic) when it is
    // missing or not well-formed.
    bool readFile(const std::string& fileName);
    const std::map<std::string, std::string>& getStrings() const { return m_mapStrings; }

    void startElement(const std::string& name, const engine::SAXAttributes& attributes) override;
    void endElement(const std::string& name) override;
    void textHandler(const std::string& text) override;

private:
    std::string m_strFileName;                         // file being read, for diagnostics
    bool m_bInsideString = false;                      // between a named "string" tag and its end, false at first
    std::string m_strKey;                              // key of the open entry, empty at first
    std::string m_strText;                             // text of the open entry so far, empty at first
    std::map<std::string, std::string> m_mapStrings;   // key -> value of this file, empty at first
};
