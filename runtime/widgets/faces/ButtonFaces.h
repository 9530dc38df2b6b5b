#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "runtime/desktop/drawing/Colours.h"
#include "runtime/desktop/drawing/FontSpec.h"
#include "runtime/desktop/drawing/Geometry.h"
#include "runtime/foundation/core/Service.h"

namespace pardo {

class NativeDrawing;

/// The system-colour tokens that buttons are painted with.
namespace tokens {
constexpr ColourValue kButtonFace = static_cast<ColourValue>(0xFF00000F);
constexpr ColourValue kButtonShadow = static_cast<ColourValue>(0xFF000010);
constexpr ColourValue kButtonHighlight = static_cast<ColourValue>(0xFF000014);
constexpr ColourValue kDarkShadow = static_cast<ColourValue>(0xFF000015);
constexpr ColourValue kLight = static_cast<ColourValue>(0xFF000016);
}  // namespace tokens

/// The button styles of a face.
enum class FaceStyle : uint8_t { Push = 1, CheckBox = 2, Radio = 3 };

/// One button face as the field kinds ask for it.
struct ButtonFaceRequest {
    FaceStyle style = FaceStyle::Push;
    bool pressed = false;
    Rect16 rect;
    std::string caption;  ///< "&" marks the mnemonic
    FontSpec font;
    uint8_t captionStyle = 0;
    ColourValue captionColour = kBlackColour;
    ColourValue face = kDefaultColour;  ///< 0 or -1: the default face colour
    /// The 3-D dark shadow token selects the new look's bevel.
    ColourValue border = kBlackColour;
    int32_t icon = 0;  ///< 0 none; -1 no icon, but the layout of an icon button
    /// Icon above the caption (0), or beside it (1) as check boxes and radio buttons have it.
    int iconPosition = 0;
    int focusMode = 0;      ///< 2 draws the default push button
    bool disabled = false;  ///< the caption takes the embossed look of a disabled control

    static constexpr int kDefaultMode = 2;
};

/// Where a face's icon and caption go.
struct ButtonFaceLayout {
    Point16 icon;
    Rect16 caption;
};

/// The icons that buttons show, from the icon cache; without one buttons show no icon.
class ButtonIcons {
public:
    virtual ~ButtonIcons() = default;
    /// Width and height; none for an icon that does not exist.
    virtual std::optional<std::pair<int, int>> iconSize(int32_t /*icon*/) { return std::nullopt; }
    virtual void drawIcon(NativeDrawing& /*window*/, int32_t /*icon*/, Point16 /*at*/) {}
};

inline ButtonIcons& buttonIcons() {
    return Service<ButtonIcons>::get();
}

/// Two rings of one-pixel lines, the second inside the first: style 1 sunken, style 2 raised. Other styles draw
/// nothing. `newLookBevel` takes the platform's 3-D colours in place of shades of the face.
void drawBevel(NativeDrawing& window, const Rect16& rect, int style, ColourValue face, bool newLookBevel);
/// Top and left in the first colour, bottom and right in the second; in the new look the dark shadow token stands for
/// highlight and dark shadow.
void drawEdge3D(NativeDrawing& window, const Rect16& rect, ColourValue first, ColourValue second);
/// The border of a push button in its frame, light and shadow colours.
void drawButtonBorder(NativeDrawing& window, const ButtonFaceRequest& request, ColourValue frame, ColourValue light,
                      ColourValue shadow);
/// Kinds 200 to 203 are buttons, and in the new look 206 to 209 too.
bool isButtonKind(int kind);
ButtonFaceLayout layoutButtonFace(NativeDrawing& window, const ButtonFaceRequest& request);
/// Paints the whole face inside an open drawing pass.
void paintButtonFace(NativeDrawing& window, const ButtonFaceRequest& request);

/// The caption without its first "&" (not the last character), and the 1-based place of the mnemonic, 0 for none.
std::pair<std::string, int> stripMnemonic(std::string_view caption);

}  // namespace pardo
