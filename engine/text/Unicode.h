// Unicode text conversions: UTF-8, UTF-16 and code points (UTF-32).
//
// Every conversion is total: a malformed sequence (a truncated or overlong
// UTF-8 sequence, a UTF-8-encoded surrogate, a lone UTF-16 surrogate, a
// value above U+10FFFF) becomes one U+FFFD REPLACEMENT CHARACTER and the
// rest of the text still converts. Characters outside the Basic
// Multilingual Plane are four UTF-8 bytes or one UTF-16 surrogate pair,
// never two separately encoded halves.
//
//   std::u32string codes = unicode::decodeUtf8("ab\xF0\x9F\x8E\xA8");   // a, b, U+1F3A8
//   std::u16string wide = unicode::utf8ToUtf16(text);                   // for a Java string
#pragma once

#include <string>
#include <string_view>

namespace engine::unicode {

constexpr char32_t kReplacementCharacter = U'\uFFFD';

std::u32string decodeUtf8(std::string_view text);
std::string encodeUtf8(std::u32string_view codePoints);
// Appends one code point's UTF-8 bytes (U+FFFD for a surrogate or a value above U+10FFFF).
void appendUtf8(char32_t codePoint, std::string& out);

std::u16string utf8ToUtf16(std::string_view text);
std::string utf16ToUtf8(std::u16string_view text);

// The text's first `maxCharacters` characters for a diagnostic: line feeds as "\n", and
// "..." when there were more.
std::string shortPreview(std::string_view text, size_t maxCharacters);

}   // namespace engine::unicode
