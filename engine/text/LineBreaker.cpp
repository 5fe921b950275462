#include "engine/text/LineBreaker.h"

#include <hb.h>

#include "engine/text/TextShaper.h"

namespace engine::text {

namespace {

bool isSpace(char32_t character) { return character == U' ' || character == U'\u3000'; }

// Scripts written without spaces, whose lines may end between characters.
bool breaksBetweenCharacters(char32_t character) {
    hb_script_t script = hb_unicode_script(hb_unicode_funcs_get_default(), character);
    return script == HB_SCRIPT_HAN || script == HB_SCRIPT_HIRAGANA || script == HB_SCRIPT_KATAKANA ||
           (character >= 0x3000 && character <= 0x303F) ||   // CJK punctuation
           (character >= 0xFF00 && character <= 0xFFEF);     // full-width forms
}

// Characters a line never starts with: closing punctuation, small kana, the prolonged sound mark.
bool neverStartsALine(char32_t character) {
    static const std::u32string kClosing =
        U"、。，．！？：；」』）】〉》〕｝ー…‥ゝゞヽヾ々ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ)]},.!?:;%";
    return kClosing.find(character) != std::u32string::npos;
}

// Characters a line never ends with: opening punctuation.
bool neverEndsALine(char32_t character) {
    static const std::u32string kOpening = U"「『（【〈《〔｛([{";
    return kOpening.find(character) != std::u32string::npos;
}

class ParagraphWidths {
public:
    explicit ParagraphWidths(const ShapedParagraph& paragraph) : m_vecPrefix(paragraph.advances.size() + 1, 0) {
        for (size_t i = 0; i < paragraph.advances.size(); ++i)
            m_vecPrefix[i + 1] = m_vecPrefix[i] + paragraph.advances[i];
    }
    int64_t between(size_t start, size_t end) const { return m_vecPrefix[end] - m_vecPrefix[start]; }

private:
    std::vector<int64_t> m_vecPrefix;   // 26.6: the advances before each character
};

size_t withoutTrailingSpaces(const std::u32string& text, size_t start, size_t end) {
    while (end > start && isSpace(text[end - 1])) --end;
    return end;
}

// Where the line that starts at `start` ends.
size_t lineEnd(const ShapedParagraph& paragraph, const ParagraphWidths& widths, size_t start, int32_t maxWidth64) {
    const std::u32string& text = paragraph.text;
    size_t lastBreakThatFits = 0;
    size_t lastClusterThatFits = 0;
    for (size_t end = start + 1; end <= text.size(); ++end) {
        if (!paragraph.clusterStarts[end]) continue;
        size_t visibleEnd = withoutTrailingSpaces(text, start, end);
        if (widths.between(start, visibleEnd) > maxWidth64) break;
        lastClusterThatFits = end;
        if (end == text.size() || mayBreakBefore(text, end)) lastBreakThatFits = end;
    }
    if (lastBreakThatFits) return lastBreakThatFits;
    if (lastClusterThatFits) return lastClusterThatFits;   // a word wider than the box
    size_t firstCluster = start + 1;
    while (!paragraph.clusterStarts[firstCluster]) ++firstCluster;
    return firstCluster;   // a cluster wider than the box still takes a line
}

}   // namespace

bool mayBreakBefore(const std::u32string& text, size_t position) {
    char32_t before = text[position - 1];
    char32_t after = text[position];
    if (isSpace(after)) return false;   // spaces stay with the line they end
    if (isSpace(before)) return true;
    if (neverStartsALine(after) || neverEndsALine(before)) return false;
    return breaksBetweenCharacters(before) || breaksBetweenCharacters(after);
}

std::vector<LineRange> breakLines(const ShapedParagraph& paragraph, int32_t maxWidth64) {
    const std::u32string& text = paragraph.text;
    if (maxWidth64 <= 0 || text.empty()) {
        return {{0, text.size(), withoutTrailingSpaces(text, 0, text.size())}};
    }
    ParagraphWidths widths(paragraph);
    std::vector<LineRange> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = lineEnd(paragraph, widths, start, maxWidth64);
        lines.push_back({start, end, withoutTrailingSpaces(text, start, end)});
        start = end;
    }
    return lines;
}

}   // namespace engine::text
