#include "runtime/widgets/fieldpainting/WrappedText.h"

#include <algorithm>

#include "runtime/desktop/drawing/NativeDrawing.h"

namespace pardo {
namespace {

/// Narrows the clip of a drawing pass to a rectangle for as long as it lives.
class NarrowedClip {
public:
    NarrowedClip(NativeDrawing& window, const Rect16& rect) : m_window(window), m_outer(window.getClip()) {
        m_window.setClip(rect, false);
    }
    NarrowedClip(const NarrowedClip&) = delete;
    NarrowedClip& operator=(const NarrowedClip&) = delete;
    ~NarrowedClip() { m_window.setClip(m_outer, true); }

private:
    NativeDrawing& m_window;
    Rect16 m_outer;
};

/// The text broken into lines `width` pixels wide, between words where a line would not fit; each line handed on
/// with its number from 0, until the callback asks for no more.
template <typename EachLine>
void breakIntoLines(NativeDrawing& window, int width, std::string_view text, const FontSpec& font, uint8_t style,
                    EachLine each) {
    for (int number = 0; !text.empty(); ++number) {
        const size_t newline = text.find_first_of("\r\n");
        std::string_view line = text.substr(0, newline);
        int length = static_cast<int>(line.size());
        (void)window.fitText(width, line, length, font, style);
        if (length < static_cast<int>(line.size())) {
            const size_t space = line.rfind(' ', static_cast<size_t>(length));
            if (space != std::string_view::npos && space > 0) length = static_cast<int>(space);
            length = std::max(length, 1);
        }
        if (!each(number, line.substr(0, static_cast<size_t>(length)))) return;
        text.remove_prefix(static_cast<size_t>(length));
        if (!text.empty() && (text.front() == ' ' || text.front() == '\r')) text.remove_prefix(1);
        if (!text.empty() && text.front() == '\n') text.remove_prefix(1);
    }
}

/// Where a line `width` pixels wide starts across the rectangle; one wider than the rectangle starts at its left.
int lineStart(const Rect16& rect, int width, int alignment) {
    const int room = std::max(0, rect.width() - width);
    switch (alignment) {
        case text_alignment::kRight: return rect.left + room;
        case text_alignment::kCentred: return rect.left + room / 2;
        default: return rect.left;
    }
}

}  // namespace

void drawWrappedText(NativeDrawing& window, const Rect16& rect, std::string_view text, const TextLook& look) {
    const NarrowedClip inside(window, rect);
    const int lineHeight = window.fontHeight(look.font);
    breakIntoLines(window, rect.width(), text, look.font, look.style, [&](int number, std::string_view line) {
        const int y = rect.top + number * lineHeight;
        if (y >= rect.bottom) return false;
        const int x = look.alignment == text_alignment::kLeft
                          ? rect.left
                          : lineStart(rect, window.textWidth(line, look.font, look.style), look.alignment);
        window.drawText(x, y, line, look.font, look.style, look.colour);
        return true;
    });
}

int wrappedLineCount(NativeDrawing& window, int width, std::string_view text, const FontSpec& font, uint8_t style) {
    int lines = 0;
    breakIntoLines(window, width, text, font, style, [&](int number, std::string_view) {
        lines = number + 1;
        return true;
    });
    return std::max(lines, 1);
}

std::vector<std::string_view> wrappedLines(NativeDrawing& window, int width, std::string_view text,
                                           const FontSpec& font, uint8_t style) {
    std::vector<std::string_view> lines;
    breakIntoLines(window, width, text, font, style, [&](int, std::string_view line) {
        lines.push_back(line);
        return true;
    });
    return lines;
}

}  // namespace pardo
