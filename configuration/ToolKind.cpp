#include "configuration/ToolKind.h"

#include "framework/strutil.h"

namespace {
struct KindText {
    ToolKind kind;
    const char* text;
};
constexpr KindText kKindTexts[] = {
    {ToolKind::Crayon, "crayon"},
    {ToolKind::Eraser, "eraser"},
    {ToolKind::MagicCrayon, "magic_crayon"},
    {ToolKind::MagicBrush, "magic_brush"},
    {ToolKind::Glitter, "glitter"},
    {ToolKind::Paint, "paint"},
    {ToolKind::EraserPaint, "eraser_paint"},
    {ToolKind::MagicPaint, "magic_paint"},
    {ToolKind::Sticker, "sticker"},
};
}   // namespace

ToolKind toolKindFromText(const std::string& text) {
    for (const KindText& entry : kKindTexts)
        if (strutil::equalsIgnoreCase(text, entry.text)) return entry.kind;
    return ToolKind::Unknown;
}

const char* toolKindText(ToolKind kind) {
    for (const KindText& entry : kKindTexts)
        if (entry.kind == kind) return entry.text;
    return "";
}

bool isFillTool(ToolKind kind) {
    return kind == ToolKind::Paint || kind == ToolKind::MagicPaint || kind == ToolKind::EraserPaint;
}

bool showsColourImage(ToolKind kind) {
    return kind == ToolKind::MagicBrush || kind == ToolKind::MagicCrayon || kind == ToolKind::MagicPaint;
}

bool isLeftOutOfEmptyPages(ToolKind kind) { return kind == ToolKind::MagicPaint || kind == ToolKind::MagicCrayon; }
