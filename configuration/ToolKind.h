// ToolKind: the kinds of drawing tools, read once from their texts.
//
// The drawing settings name each tool's kind by a text ("crayon", "paint",
// "sticker" ...), compared without regard to case as every setting is. The
// settings turn the text into this enum when they read the file, so the tool
// strip, the canvas and the panel decide on the enum and never compare texts.
// A text that names no kind is `Unknown` (the settings say so in the log); it
// draws as a stroke in the tool's colour, as a crayon does, with the crayon's
// cell but no burst lift.
//
//   switch (GameDrawSettingManager::shareInstance()->getToolKind()) { case ToolKind::Sticker: ... }
#pragma once

#include <string>

enum class ToolKind {
    Crayon,        // "crayon": a stroke in the tool's colour
    Eraser,        // "eraser": a stroke in the paper's colour
    MagicCrayon,   // "magic_crayon": a stroke that reveals the picture's colour image
    MagicBrush,    // "magic_brush": the same, with the crayon's cell
    Glitter,       // "glitter": a stroke of a glitter pattern
    Paint,         // "paint": fills a region with the tool's colour
    EraserPaint,   // "eraser_paint": fills a region with the paper's colour
    MagicPaint,    // "magic_paint": fills a region with the colour image
    Sticker,       // "sticker": stamps an image
    Unknown,       // any other text
};

// The kind a text names, case-insensitively; `Unknown` for any other text.
ToolKind toolKindFromText(const std::string& text);
// The kind's text as the settings write it ("magic_paint"); "" for `Unknown`.
const char* toolKindText(ToolKind kind);

// Paint tools fill a whole region with one tap.
bool isFillTool(ToolKind kind);
// Magic tools show the picture's colour image where they draw.
bool showsColourImage(ToolKind kind);
// The magic tools an empty page leaves out (it has no colour image to reveal).
bool isLeftOutOfEmptyPages(ToolKind kind);
