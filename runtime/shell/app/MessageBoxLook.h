#pragma once

#include <string_view>

#include "runtime/desktop/drawing/Colours.h"
#include "runtime/desktop/windows/ScreenRect.h"

namespace pardo {

class NativeDrawing;
struct FontSpec;

/// How the runtime's own message windows look: the working message and the box of a failed start.
namespace message_box {
constexpr int kMargin = 12;
constexpr int kLineHeight = 18;
constexpr int kButtonWidth = 78;
constexpr int kButtonHeight = 24;
constexpr int kFontRow = 1;
constexpr ColourValue kBackground = 0xF0F0F0;
constexpr ColourValue kTextColour = kBlackColour;

/// The font of their texts.
const FontSpec& font();
/// The window's background over its client area.
void paintBackground(NativeDrawing& drawing, const ScreenRect& client);
/// A push button with its text centred.
void paintButton(NativeDrawing& drawing, const ScreenRect& button, std::string_view text);
}  // namespace message_box

}  // namespace pardo
