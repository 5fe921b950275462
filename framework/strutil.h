// strutil: the app's text helpers — trimming, case folding, prefix and
// suffix tests, splitting, replacing, repeating, printf-style formatting and
// reading numbers out of text — and `Tokenizer`, which splits a text one
// token at a time.
//
// Texts are byte strings (UTF-8 in practice) handled byte by byte; the only
// character classes used are the C locale's, whatever locale the process
// runs in. White space means the six bytes space, tab, line feed, vertical
// tab, form feed and carriage return. Every function answers a new value and
// leaves its arguments alone; none reports an error, every input has a
// defined result.
//
// Threading: the functions keep no state and may run on any thread; a
// Tokenizer belongs to the thread that uses it.
//
//   std::vector<std::string> parts = strutil::split("a,,b,", ",");     // {"a", "b"}
//   int width = strutil::parseString<int>(" 42px");                    // 42
//   strutil::Tokenizer words("  draw  a star ");
//   while (words.nextToken()) use(words.getToken());                   // "draw", "a", "star"
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace strutil {

// Only A-Z (toLower) or a-z (toUpper) change.
std::string toLower(const std::string& text);
std::string toUpper(const std::string& text);

std::string trimLeft(const std::string& text);
std::string trimRight(const std::string& text);
// A text of white space only becomes empty; inner white space stays.
std::string trim(const std::string& text);

// `count` copies joined without separator; empty when count <= 0.
std::string repeat(const std::string& text, int count);
std::string repeat(char character, int count);
// The text cut to at most `most` bytes, never inside a UTF-8 character: a cut falls before the
// character it would split. The text itself when it is short enough.
std::string cutToBytes(const std::string& text, size_t most);

// True for an empty prefix or suffix, also when `text` is empty.
bool startsWith(const std::string& text, const std::string& prefix);
bool endsWith(const std::string& text, const std::string& suffix);
// Equal byte for byte once both are lower-cased (so the lengths must match).
bool equalsIgnoreCase(const std::string& a, const std::string& b);

// Replaces every occurrence of `from`, left to right and without overlaps;
// text put in by a replacement is not searched again, so replacing "a" by
// "aa" ends. An empty `from` answers `text` unchanged.
std::string replaceAll(const std::string& text, const std::string& from, const std::string& to);

// The tokens of `text` between runs of any of the `delimiters` characters
// (a set, not a sequence); never an empty token.
std::vector<std::string> split(const std::string& text, const std::string& delimiters);

// printf-style formatting; the whole result, however long.
std::string format(const char* formatText, ...) __attribute__((format(printf, 1, 2)));

// "true" or "false".
std::string toString(bool value);

// The number at the start of `text` after leading white space: the longest
// prefix that reads as a decimal integer (int) or a decimal floating-point
// number (float, double; "1.5em" reads 1.5); the rest is ignored. 0 when
// the text does not start with a number. A value beyond the type's range
// gives the largest or smallest value of the type (0 for a fraction too
// small to represent).
template <typename T>
T parseString(const std::string& text);
template <>
int parseString<int>(const std::string& text);
template <>
float parseString<float>(const std::string& text);
template <>
double parseString<double>(const std::string& text);

// Splits a copy of a text into tokens, one call at a time. Runs of
// delimiters count as one separator; delimiters at the start or end make no
// token.
class Tokenizer {
public:
    // Space, tab, line feed and carriage return.
    static const std::string DEFAULT_DELIMITERS;

    explicit Tokenizer(const std::string& text);
    Tokenizer(const std::string& text, const std::string& delimiters);

    // Finds the next token with the tokenizer's delimiters; false (and the
    // last token kept) when only delimiters or nothing remain.
    bool nextToken();
    // The same with another delimiter set for this step only.
    bool nextToken(const std::string& delimiters);
    std::string getToken() const { return m_token; }
    // Scans from the start again; the last token stays until the next find.
    void reset() { m_offset = 0; }

private:
    size_t m_offset = 0;        // scan position in m_string, 0 at first
    std::string m_string;       // the text being split; never changed
    std::string m_token;        // last token found, empty at first
    std::string m_delimiters;   // delimiter set of nextToken()
};

}   // namespace strutil
