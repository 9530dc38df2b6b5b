#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "runtime/desktop/drawing/Colours.h"
#include "runtime/desktop/drawing/FontSpec.h"
#include "runtime/desktop/drawing/Geometry.h"

namespace pardo {

class NativeDrawing;

/// The alignments of a text's lines in their rectangle, as an item's alignment attribute stores them. A report's
/// fourth value, which lets a text take the room it needs, draws on the left.
namespace text_alignment {
constexpr int kLeft = 0;
constexpr int kRight = 1;
constexpr int kCentred = 2;
}  // namespace text_alignment

/// How a text object's text is drawn: the running window and the layout views draw labels through it alike.
struct TextLook {
    FontSpec font;
    uint8_t style = 0;
    ColourValue colour = kBlackColour;
    int alignment = text_alignment::kLeft;
};

/// Draws the text broken into lines as wide as the rectangle, between words where a line would not fit and at its
/// line breaks, each line placed across by the alignment. A last line that the rectangle holds only in part is cut
/// at its bottom; the caller's clip is left as it was.
void drawWrappedText(NativeDrawing& window, const Rect16& rect, std::string_view text, const TextLook& look);

/// How many lines the text takes in a rectangle `width` pixels wide, broken as drawWrappedText() breaks it; at
/// least one.
int wrappedLineCount(NativeDrawing& window, int width, std::string_view text, const FontSpec& font, uint8_t style);

/// The lines that drawWrappedText() draws the text in, `width` pixels wide, as parts of `text`: a blank or a line
/// break where a line is broken is left out.
std::vector<std::string_view> wrappedLines(NativeDrawing& window, int width, std::string_view text,
                                           const FontSpec& font, uint8_t style);

}  // namespace pardo
