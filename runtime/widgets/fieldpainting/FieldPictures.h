#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/desktop/drawing/Colours.h"
#include "runtime/desktop/drawing/FontSpec.h"
#include "runtime/desktop/drawing/Geometry.h"

namespace pardo {

class NativeDrawing;

/// A field's appearance as a record, for painting it without a field object: the previews of definition lists and
/// the field kinds that share these painters.
struct FieldPicture {
    Rect16 rect;
    FontSpec font;
    uint8_t fontStyle = 0;
    ColourValue foreground = kDefaultColour;
    ColourValue background = kWhiteColour;
    ColourValue text = kBlackColour;
    bool framed = true;
    bool verticalScroll = false;
    bool horizontalScroll = false;
    bool windowColours = false;
    int alignment = 0;  ///< single-line text: 0 left, 1 right, 2 centred
    std::string caption;
    ColourValue frameColour = kBlackColour;
    PenSpec framePen;
    int pattern = 0;
    int borderStyle = 0;    ///< 0 a plain frame, 1 and 2 the bevels of buttons
    bool pressed = false;   ///< a push button shows its pressed face
    bool disabled = false;  ///< a button's caption takes the disabled look
    bool focused = false;   ///< a check box's or radio button's caption shows the focus mark
    int32_t icon = 0;       ///< the icon of an icon button; 0 for none

    /// With window colours, an unset foreground or text colour is black.
    FieldPicture resolved() const;
};

/// The kinds of `paintButtonLike`.
enum class ButtonLikeKind : int {
    PushButton = 0,
    DefaultButton = 1,
    CheckBox = 2,
    Radio = 3,
    Label = 4,
    Nothing = 5,
    IconButton = 6,
    PictureButton = 7
};

/// A rectangle outlined with a one-pixel pen and filled with the colour, the pattern and the window's background.
void drawFilledRectangle(NativeDrawing& window, const Rect16& rect, ColourValue colour, int pattern, int rop);
void paintTextBox(NativeDrawing& window, const FieldPicture& picture);
void paintScrollBox(NativeDrawing& window, const FieldPicture& picture);
void paintButtonLike(NativeDrawing& window, ButtonLikeKind kind, const FieldPicture& picture);
void paintPopupBox(NativeDrawing& window, const FieldPicture& picture);
/// A group box: an etched frame whose top line runs through the middle of the caption, which stands near its left
/// on the picture's background. The inside is left as it is, for the fields that the box groups.
void paintGroupBox(NativeDrawing& window, const FieldPicture& picture);
/// The drop button of a pop-up list's box, `picture.rect`: at its right, five eighths of the box's height wide (the
/// whole box in the old look), framed in the box's frame colour and pen or its bevel, with the arrow bitmap centred
/// in it when the box is more than 13 pixels high. Gives where the button lies.
Rect16 paintPopupButton(NativeDrawing& window, const FieldPicture& picture);
/// A bitmap of the runtime's pictures stretched into the rectangle, its black taking the window's foreground and
/// its white the background; greyed lays the stipple of bitmap 34 over it.
void drawResourceBitmap(NativeDrawing& window, const Rect16& rect, int32_t number, bool greyed);
/// A glyph box shrunk to a square of `side` pixels, centred; a side of 0 or less leaves it.
Rect16 centreGlyphBox(const Rect16& box, int side);

/// A check box's mark box: a square at the left as high as the rectangle, above 12 pixels rounded down to a
/// multiple of 4 and moved down by half the difference.
Rect16 markBoxOf(const Rect16& rect);
/// The width that a check box or radio button `height` pixels high takes to show the whole of its caption.
int markButtonWidth(NativeDrawing& window, int height, std::string_view caption, const FontSpec& font,
                    uint8_t fontStyle);

}  // namespace pardo
