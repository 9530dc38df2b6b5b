/*
 * Paints the background and push buttons of the runtime's message windows, with fixed colours and
 * one shared font.
 */
#include "runtime/shell/app/MessageBoxLook.h"

#include "runtime/desktop/drawing/FontSpec.h"
#include "runtime/desktop/drawing/NativeDrawing.h"
#include "runtime/shell/painting/DrawingPass.h"

namespace pardo::message_box {
namespace {

constexpr ColourValue kButtonFace = 0xE0E0E0;
constexpr ColourValue kButtonEdge = 0x808080;
/// The text sits this much below the centre of its line, as the font's ascent places it.
constexpr int kTextDrop = 2;

}  // namespace

const FontSpec& font() {
    return defaultFont(kFontRow);
}

void paintBackground(NativeDrawing& drawing, const ScreenRect& client) {
    drawing.fillRect(rect16(client), kBackground, kBackground, 0, 0);
}

void paintButton(NativeDrawing& drawing, const ScreenRect& button, std::string_view text) {
    drawing.fillRect(rect16(button), kButtonFace, kButtonFace, 0, 0);
    // The edge comes after the face, which would otherwise paint over it.
    drawing.drawRectangle(rect16(button), kButtonEdge, PenSpec{}, 0);
    const int width = drawing.textWidth(text, font(), 0);
    // In a button 78 by 24, text 40 wide starts (78 - 40) / 2 = 19 from the left and (24 - 18) / 2
    // + 2 = 5 from the top.
    drawing.drawText(button.left + (button.width() - width) / 2,
                     button.top + (button.height() - kLineHeight) / 2 + kTextDrop, text, font(), 0, kTextColour);
}

}  // namespace pardo::message_box
