// Feeds arbitrary text to strutil's number reading and tokenizing: every reading
// answers a number, every split answers tokens, never a crash. The first byte picks
// the delimiters, so tokenizing sees many sets.
#include <cstddef>
#include <cstdint>
#include <string>

#include "framework/strutil.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string delimiterSets[] = {
        strutil::Tokenizer::DEFAULT_DELIMITERS, ",", ";,", "", "()", std::string(1, '\0')};
    const std::string& delimiters = delimiterSets[data[0] % 6];
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

    volatile int whole = strutil::parseString<int>(text);
    volatile float single = strutil::parseString<float>(text);
    volatile double wide = strutil::parseString<double>(text);
    (void)whole, (void)single, (void)wide;

    size_t joined = 0;
    for (const std::string& token : strutil::split(text, delimiters)) {
        if (token.empty() || token.size() > text.size()) __builtin_trap();   // runs of delimiters make no empty token
        joined += token.size();
    }
    strutil::Tokenizer tokenizer(text, delimiters);
    while (tokenizer.nextToken(delimiterSets[(joined + text.size()) % 6])) joined += tokenizer.getToken().size();
    if (joined > text.size() * 2) __builtin_trap();
    strutil::replaceAll(text, delimiters.empty() ? "a" : delimiters.substr(0, 1), "xy");
    strutil::trim(text);
    return 0;
}
