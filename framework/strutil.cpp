#include "framework/strutil.h"

#include <algorithm>
#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <limits>
#include <system_error>

#include "engine/base/StringFormat.h"

namespace strutil {

namespace {

// The C locale's classes, spelled out so that the process locale (which a
// host may set) never changes the result.
constexpr const char* kWhiteSpace = " \t\n\v\f\r";

bool isDigit(char c) { return c >= '0' && c <= '9'; }
char lowerByte(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
char upperByte(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

size_t skipWhiteSpace(const std::string& text) {
    size_t start = text.find_first_not_of(kWhiteSpace);
    return start == std::string::npos ? text.size() : start;
}

size_t skipDigits(const std::string& text, size_t position) {
    while (position < text.size() && isDigit(text[position])) ++position;
    return position;
}

// The sign at `position`, if any: moves past it and answers whether it is a minus.
bool readSign(const std::string& text, size_t& position) {
    if (position >= text.size() || (text[position] != '+' && text[position] != '-')) return false;
    return text[position++] == '-';
}

// The decimal floating-point number at the start of a text, taken apart:
// [sign] (digits [. digits] | . digits) [(e|E) [sign] digits]. An exponent
// counts only when digits follow it, so "2em" reads as 2.
struct DecimalNumber {
    bool found = false;
    bool negative = false;
    size_t mantissaStart = 0;   // first digit or point after the sign
    size_t mantissaEnd = 0;     // one past the last digit of the mantissa
    size_t end = 0;             // one past the exponent's digits, or mantissaEnd
};

DecimalNumber scanDecimal(const std::string& text) {
    DecimalNumber number;
    size_t position = skipWhiteSpace(text);
    number.negative = readSign(text, position);
    number.mantissaStart = position;
    size_t integerEnd = skipDigits(text, position);
    size_t mantissaEnd = integerEnd;
    bool hasDigits = integerEnd > position;
    if (mantissaEnd < text.size() && text[mantissaEnd] == '.') {
        size_t fractionEnd = skipDigits(text, mantissaEnd + 1);
        hasDigits = hasDigits || fractionEnd > mantissaEnd + 1;
        mantissaEnd = fractionEnd;
    }
    if (!hasDigits) return number;
    number.found = true;
    number.mantissaEnd = mantissaEnd;
    number.end = mantissaEnd;
    if (mantissaEnd < text.size() && (text[mantissaEnd] == 'e' || text[mantissaEnd] == 'E')) {
        size_t exponentDigits = mantissaEnd + 1;
        readSign(text, exponentDigits);
        size_t exponentEnd = skipDigits(text, exponentDigits);
        if (exponentEnd > exponentDigits) number.end = exponentEnd;
    }
    return number;
}

// Whether an out-of-range number is too large (rather than too close to
// zero): its first significant digit stands left of the decimal point once
// the exponent is applied. The exponent is read with a cap, as anything
// beyond a few hundred already decides.
bool isTooLarge(const std::string& text, const DecimalNumber& number) {
    size_t point = std::min(text.find('.', number.mantissaStart), number.mantissaEnd);
    size_t first = text.find_first_not_of("0.", number.mantissaStart);
    if (first >= number.mantissaEnd) return false;   // all zeros
    long order = first < point ? static_cast<long>(point - first) : -static_cast<long>(first - point - 1);

    constexpr long kExponentCap = 1000000;
    long exponent = 0;
    if (number.end > number.mantissaEnd) {
        size_t position = number.mantissaEnd + 1;
        bool negative = readSign(text, position);
        for (; position < number.end && exponent < kExponentCap; ++position)
            exponent = exponent * 10 + (text[position] - '0');
        if (negative) exponent = -exponent;
    }
    return order + exponent > 0;
}

template <typename T>
T parseFloating(const std::string& text) {
    DecimalNumber number = scanDecimal(text);
    if (!number.found) return 0;
    T value = 0;
    // The sign is applied here: the conversion takes no leading plus.
    auto result = std::from_chars(text.data() + number.mantissaStart, text.data() + number.end, value,
                                  std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range)
        value = isTooLarge(text, number) ? std::numeric_limits<T>::max() : 0;
    return number.negative ? -value : value;
}

}   // namespace

std::string toLower(const std::string& text) {
    std::string result = text;
    for (char& c : result) c = lowerByte(c);
    return result;
}

std::string toUpper(const std::string& text) {
    std::string result = text;
    for (char& c : result) c = upperByte(c);
    return result;
}

std::string trimLeft(const std::string& text) { return text.substr(skipWhiteSpace(text)); }

std::string trimRight(const std::string& text) {
    size_t last = text.find_last_not_of(kWhiteSpace);
    return last == std::string::npos ? std::string() : text.substr(0, last + 1);
}

std::string trim(const std::string& text) { return trimRight(trimLeft(text)); }

std::string repeat(const std::string& text, int count) {
    std::string result;
    if (count <= 0) return result;
    result.reserve(text.size() * static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) result += text;
    return result;
}

std::string cutToBytes(const std::string& text, size_t most) {
    if (text.size() <= most) return text;
    size_t end = most;
    // Continuation bytes are 10xxxxxx: step back to the byte that starts the character.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

std::string repeat(char character, int count) {
    return count <= 0 ? std::string() : std::string(static_cast<size_t>(count), character);
}

bool startsWith(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

bool endsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool equalsIgnoreCase(const std::string& a, const std::string& b) { return toLower(a) == toLower(b); }

std::string replaceAll(const std::string& text, const std::string& from, const std::string& to) {
    if (from.empty()) return text;
    // Built by appending, so a text with millions of matches takes linear time (replacing
    // in place would move the rest of the text at every match).
    std::string result;
    result.reserve(text.size());
    size_t copied = 0;
    for (size_t position = text.find(from); position != std::string::npos; position = text.find(from, copied)) {
        result.append(text, copied, position - copied);
        result += to;
        copied = position + from.size();
    }
    result.append(text, copied, std::string::npos);
    return result;
}

std::vector<std::string> split(const std::string& text, const std::string& delimiters) {
    std::vector<std::string> tokens;
    Tokenizer tokenizer(text, delimiters);
    while (tokenizer.nextToken()) tokens.push_back(tokenizer.getToken());
    return tokens;
}

std::string format(const char* formatText, ...) {
    if (!formatText) return {};
    va_list arguments;
    va_start(arguments, formatText);
    std::string result = engine::formatString(formatText, arguments);
    va_end(arguments);
    return result;
}

std::string toString(bool value) { return value ? "true" : "false"; }

template <>
int parseString<int>(const std::string& text) {
    size_t position = skipWhiteSpace(text);
    size_t signPosition = position;
    bool negative = readSign(text, position);
    size_t end = skipDigits(text, position);
    if (end == position) return 0;
    // The conversion takes a minus but no plus, so it starts at the sign only for a minus.
    int value = 0;
    auto result = std::from_chars(text.data() + (negative ? signPosition : position), text.data() + end, value);
    if (result.ec == std::errc::result_out_of_range)
        return negative ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
    return value;
}

template <>
float parseString<float>(const std::string& text) {
    return parseFloating<float>(text);
}

template <>
double parseString<double>(const std::string& text) {
    return parseFloating<double>(text);
}

const std::string Tokenizer::DEFAULT_DELIMITERS = " \t\n\r";

Tokenizer::Tokenizer(const std::string& text) : Tokenizer(text, DEFAULT_DELIMITERS) {}

Tokenizer::Tokenizer(const std::string& text, const std::string& delimiters)
    : m_string(text), m_delimiters(delimiters) {}

bool Tokenizer::nextToken() { return nextToken(m_delimiters); }

bool Tokenizer::nextToken(const std::string& delimiters) {
    size_t start = m_offset < m_string.size() ? m_string.find_first_not_of(delimiters, m_offset) : std::string::npos;
    if (start == std::string::npos) {
        m_offset = m_string.size();
        return false;
    }
    size_t end = m_string.find_first_of(delimiters, start);
    if (end == std::string::npos) end = m_string.size();
    m_token = m_string.substr(start, end - start);
    m_offset = end;
    return true;
}

}   // namespace strutil
