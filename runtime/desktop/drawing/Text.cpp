/*
 * Draws, splits and measures text in a window's fonts. Drawing goes through textContext, which
 * hands the text to an active screen text capture instead of the window; the embossed path that
 * needs a buffer asks for its context directly. Measuring uses a separate measuring context and so
 * needs no drawing pass. Text arrives as single bytes and is turned into UTF-16 one unit for each
 * byte, which keeps lengths and underline positions valid in both forms.
 */
#include <algorithm>
#include <string>

#include "runtime/desktop/drawing/FontCache.h"
#include "runtime/desktop/drawing/NativeDrawing.h"
#include "runtime/desktop/drawing/Selectors.h"
#include "runtime/desktop/drawing/WindowsText.h"
#include "runtime/foundation/text/CountedString.h"

namespace pardo {
namespace {

constexpr char kMnemonicMarker = '&';
// Counted before a marker is inserted, so the marked text can be one byte longer.
constexpr std::size_t kMnemonicTextLimit = 255;

/// A text in lines, with the marked characters' places: "&&" is an ampersand, "&x" underlines x.
struct MarkedLine {
    std::u16string text;
    // Index into text of the character to underline; -1 means none.
    int underline = -1;
};

// Splits at CR, LF or the pair CR LF, which counts as one break. "A&&B\r\n&Save" gives "A&B"
// without an underline and "Save" with underline 0. If several characters of a line are marked,
// the last one wins. An empty text still gives one empty line.
std::vector<MarkedLine> markedLines(std::string_view text) {
    std::vector<MarkedLine> lines(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            lines.emplace_back();
            continue;
        }
        if (c == kMnemonicMarker && i + 1 < text.size()) {
            ++i;
            if (text[i] != kMnemonicMarker) lines.back().underline = static_cast<int>(lines.back().text.size());
        } else if (c == kMnemonicMarker) {
            continue;  // a marker that ends the text marks nothing
        }
        lines.back().text += toUtf16(text.substr(i, 1));
    }
    return lines;
}

int textExtent(const platform::desktop::Font& font, std::string_view text) {
    return font.textWidth(toUtf16(text));
}

}  // namespace

// The capture records position, text, font and style, and null then tells the caller to draw
// nothing. Asking primitiveContext first would lose the text, since that also gives null during a
// capture.
DeviceContext* NativeDrawing::textContext(int x, int y, std::string_view text, const FontSpec& font, uint8_t style) {
    if (ScreenTextCapture* capture = screenTextCapture()) {
        capture->captureDrawnText(x, y, text, font, style);
        return nullptr;
    }
    return primitiveContext();
}

void NativeDrawing::drawTextIn(int x, int y, std::string_view text, const FontSpec& font, uint8_t style,
                               ColourValue colour, int underline) {
    DeviceContext* context = textContext(x, y, text, font, style);
    if (context == nullptr) return;
    TextGuard selected(*context, font, style, resolveDefault(colour));
    context->canvas().textUnderlined({x, y}, toUtf16(text), underline);
}

void NativeDrawing::drawText(int x, int y, std::string_view text, const FontSpec& font, uint8_t style,
                             ColourValue colour) {
    drawTextIn(x, y, text, font, style, colour, -1);
}

void NativeDrawing::drawMnemonicText(int x, int y, std::string_view text, const FontSpec& font, uint8_t style,
                                     ColourValue colour, int position) {
    std::string marked(text.substr(0, std::min(text.size(), kMnemonicTextLimit)));
    // The position counts from 1: with 3, "Save" becomes "Sa&ve" and the v is underlined. Zero or
    // a position past the end adds no marker, and markers already in the text keep their effect.
    if (position >= 1 && position <= static_cast<int>(marked.size()))
        marked.insert(static_cast<std::size_t>(position - 1), 1, kMnemonicMarker);
    // The capture receives the text as passed in, without the inserted marker and without the cut
    // to the limit.
    DeviceContext* context = textContext(x, y, text, font, style);
    if (context == nullptr) return;
    TextGuard selected(*context, font, style, resolveDefault(colour));
    const int lineHeight = selected.font().metrics().height;
    int top = y;
    for (const MarkedLine& line : markedLines(marked)) {
        context->canvas().textUnderlined({x, top}, line.text, line.underline);
        top += lineHeight;
    }
}

void NativeDrawing::drawEmbossedText(int x, int y, std::string_view text, const FontSpec& font, uint8_t style,
                                     ColourValue colour) {
    if (newLook() || screenTextCapture() != nullptr) {
        // The white copy lies one pixel right and down and must come first, so that the darker
        // text covers it where they overlap. During a capture both copies are recorded.
        drawText(x + 1, y + 1, text, font, style, kWhiteColour);
        drawText(x, y, text, font, style, halveColour(colour));
        return;
    }
    DeviceContext* context = primitiveContext();
    if (context == nullptr) return;
    // The buffer needs the width of the text before it is made. Its place in the window is given
    // by x and y, so the text itself goes to 0, 0.
    const int width = textExtent(FontCache::instance().fontFor(font, style, *context), text);
    GreyTextGuard buffer(*context, x, y, width, font, style, resolveDefault(colour));
    buffer.text(0, 0, text);
}

// Turns each "//" into a line break and returns the number of lines: "a//b" becomes two lines.
// Pairs are taken from the left, so "a///b" breaks once and keeps the third slash at the start of
// the second line. An empty text counts as one line.
int splitLines(CountedString& text) {
    std::string split;
    int lines = 1;
    const std::string_view source = text.view();
    for (std::size_t i = 0; i < source.size(); ++i) {
        if (source[i] == '/' && i + 1 < source.size() && source[i + 1] == '/') {
            split += "\r\n";
            ++lines;
            ++i;
        } else {
            split += source[i];
        }
    }
    // Assigned only after the loop, because source is a view of this same text and would not
    // survive the change.
    text.assign(split);
    return lines;
}

// Measurement.

int NativeDrawing::textWidth(std::string_view text, const FontSpec& font, uint8_t style) {
    DeviceContext& context = measuringContext();
    return textExtent(FontCache::instance().fontFor(font, style, context), text);
}

// If "AA" measures 17 and "A" 9, the character is 8 wide and the overhang of 1 drops out. A
// difference of zero is returned as 1.
int NativeDrawing::charWidth(char character, const FontSpec& font, uint8_t style) {
    DeviceContext& context = measuringContext();
    const platform::desktop::Font selected = FontCache::instance().fontFor(font, style, context);
    const char pair[] = {character, character};
    // The doubled width less the single one leaves out the overhang.
    const int width = textExtent(selected, {pair, 2}) - textExtent(selected, {pair, 1});
    return width == 0 ? 1 : width;
}

int NativeDrawing::fontHeight(const FontSpec& font) {
    DeviceContext& context = measuringContext();
    int height = FontCache::instance().fontFor(font, kAllStyles, context).metrics().height;
    // The extra leading is turned into pixels at the context's resolution before it is added to
    // the height.
    if (font.extraLeading != 0) height += FontCache::pixelHeight(font.extraLeading, context.pixelsPerInch());
    return height;
}

int NativeDrawing::fontInternalLeading(const FontSpec& font) {
    return FontCache::instance().fontFor(font, kAllStyles, measuringContext()).metrics().internalLeading;
}

int NativeDrawing::fontCapHeight(const FontSpec& font) {
    const platform::desktop::FontMetrics& metrics =
        FontCache::instance().fontFor(font, 0, measuringContext()).metrics();
    return metrics.ascent - metrics.internalLeading;
}

int NativeDrawing::fitText(int maxWidth, std::string_view text, int& length, const FontSpec& font, uint8_t style) {
    DeviceContext& context = measuringContext();
    // fitTextOn measures with the font that the canvas holds, so the font has to stay selected
    // until it returns.
    FontGuard selected(context, font, style);
    return fitTextOn(context, maxWidth, text, length);
}

// Shortens length until the text fits and returns its width. With characters 8 wide, a length of 4
// and a maximum of 20, the widths go 32, 24, 16 and length ends at 2. If not even one character
// fits, length is 0 but the result is that character's width, which exceeds the maximum.
int fitTextOn(DeviceContext& context, int maxWidth, std::string_view text, int& length) {
    length = std::clamp(length, 0, static_cast<int>(text.size()));
    if (length == 0) return 0;
    const platform::desktop::Font& font = context.canvas().font();
    int extent = textExtent(font, text.substr(0, static_cast<std::size_t>(length)));
    while (extent > maxWidth) {
        if (--length == 0) break;  // the answer stays the first character's width
        extent = textExtent(font, text.substr(0, static_cast<std::size_t>(length)));
    }
    return std::max(extent, 0);
}

// Starts from the whole text and ignores the incoming length. Unlike fitTextOn it returns no width
// for a text cut down to nothing, and then, as for short texts, minWidth is the least it gives
// back.
int fitCountedText(DeviceContext& context, const CountedString& text, int& length, int maxWidth, int minWidth) {
    const platform::desktop::Font& font = context.canvas().font();
    const std::string_view view = text.view();
    length = text.length();
    int extent = textExtent(font, view);
    while (length > 0 && extent > maxWidth) {
        --length;
        extent = length > 0 ? textExtent(font, view.substr(0, static_cast<std::size_t>(length))) : 0;
    }
    if (extent < minWidth) return minWidth;
    return std::max(extent, 0);
}

}  // namespace pardo
