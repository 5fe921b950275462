#include "engine/text/Unicode.h"

namespace engine::unicode {

namespace {
// The smallest code point a UTF-8 sequence with this many continuation
// bytes may carry; anything below is an overlong (malformed) encoding.
constexpr char32_t kSmallestForContinuations[] = {0, 0x80, 0x800, 0x10000};

bool isSurrogate(char32_t code) { return code >= 0xD800 && code <= 0xDFFF; }
bool isHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The high bits of the lead give the length: 0xE2 & 0xF0 is 0xE0, so two bytes follow. ASCII is
// handled before the call, which leaves 0 free to mean malformed.
size_t continuationsAfter(unsigned char lead) {
    if ((lead & 0xE0) == 0xC0) return 1;
    if ((lead & 0xF0) == 0xE0) return 2;
    if ((lead & 0xF8) == 0xF0) return 3;
    return 0;   // a stray continuation byte or an invalid lead
}

// Decodes the character at `i` and moves `i` past it.
char32_t nextCodePoint(std::string_view text, size_t& i) {
    unsigned char lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    size_t extra = continuationsAfter(lead);
    char32_t code = lead & (0x7F >> (extra + 1));
    size_t next = i + 1;
    while (next < text.size() && next <= i + extra && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80) {
        code = (code << 6) | (static_cast<unsigned char>(text[next]) & 0x3F);
        ++next;
    }
    bool valid = extra > 0 && next == i + 1 + extra && code >= kSmallestForContinuations[extra] && code <= 0x10FFFF &&
                 !isSurrogate(code);
    i = next;
    return valid ? code : kReplacementCharacter;
}
}   // namespace

std::u32string decodeUtf8(std::string_view text) {
    std::u32string out;
    // Enough for any input, as each code point uses at least one byte.
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) out += nextCodePoint(text, i);
    return out;
}

void appendUtf8(char32_t code, std::string& out) {
    if (isSurrogate(code) || code > 0x10FFFF) code = kReplacementCharacter;
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        // U+00E9 becomes C3 A9: 0xC0 | 3, then 0x80 | 0x29.
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

std::string encodeUtf8(std::u32string_view codePoints) {
    std::string out;
    out.reserve(codePoints.size());
    for (char32_t code : codePoints) appendUtf8(code, out);
    return out;
}

std::u16string utf8ToUtf16(std::string_view text) {
    std::u16string out;
    // UTF-16 never needs more units than UTF-8 has bytes; even a surrogate pair comes from four
    // bytes.
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        char32_t code = nextCodePoint(text, i);
        if (code < 0x10000) {
            out += static_cast<char16_t>(code);
        } else {
            // U+1F3A8 leaves 0xF3A8: the upper ten bits, 0x3C, give D83C and the lower ten, 0x3A8,
            // give DFA8.
            code -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (code >> 10));
            out += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
        }
    }
    return out;
}

std::string utf16ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char16_t unit = text[i];
        if (isHighSurrogate(unit) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
            char32_t code = 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            appendUtf8(code, out);
            ++i;
        } else {
            // Only this unit is consumed, so whatever follows a lone surrogate is still converted.
            appendUtf8(isSurrogate(unit) ? kReplacementCharacter : unit, out);
        }
    }
    return out;
}

std::string shortPreview(std::string_view text, size_t maxCharacters) {
    std::string preview;
    size_t i = 0;
    // Counts decoded characters, not bytes; a line feed counts once although it shows as two.
    for (size_t count = 0; i < text.size() && count < maxCharacters; ++count) {
        char32_t code = nextCodePoint(text, i);
        if (code == U'\n') {
            preview += "\\n";   // one diagnostic line, however many lines the text has
        } else {
            appendUtf8(code, preview);
        }
    }
    // Bytes remain only if the limit ended the loop, so a text of exactly maxCharacters gets no
    // dots.
    if (i < text.size()) preview += "...";
    return preview;
}

}   // namespace engine::unicode
