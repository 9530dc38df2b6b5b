#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "runtime/desktop/drawing/Colours.h"
#include "runtime/desktop/windows/ScreenRect.h"
#include "runtime/foundation/core/Service.h"

namespace pardo {

class ColourMap;
class ScreenObject;
class WindowObject;

/// The kinds of field that built-in windows make for the controls of their layout.
enum class ControlFieldKind : uint8_t { Button, Text, List, ScrollBar, ColumnList, Combo, Splitter };

/// Everything a built-in window asks of one field that it makes: the kind, where it lies and its options. The field
/// framework turns it into the field; what a kind does not use is ignored.
struct ControlFieldRequest {
    ControlFieldKind kind = ControlFieldKind::Text;
    int32_t id = 0;
    ScreenRect rect;
    std::string text;
    /// The template's own style bits, for list options that the list fields read themselves.
    uint32_t controlStyle = 0;

    // Buttons.
    int32_t buttonStyle = 0;  ///< 0 push, 1 default push, 2 check box, 3 radio, 4 other, 5 group box, 6 icon, 8 bitmap
    bool textOnLeft = false;
    bool startsGroup = false;
    bool faceOption = false;   ///< the display option of every style but the bitmap button
    bool buttonOption = true;  ///< the display option of all buttons

    // Text fields.
    int32_t alignment = 0;  ///< 0 left, 1 right, 2 centred
    bool label = false;     ///< a read-only label, made disabled
    bool multiLine = false;
    bool border = false;
    bool verticalScroll = false;
    bool horizontalScroll = false;
    bool keepsSelection = false;

    // Combo boxes and splitters.
    bool dropDownList = false;
    bool threeD = false;  ///< the 3-D look, with the parts inset
    bool across = false;  ///< the splitter's orientation

    // Colours, none for the field's own.
    std::optional<ColourValue> background;
    std::optional<ColourValue> face;
    std::optional<ColourValue> textColour;
    std::optional<ColourValue> secondColour;
};

/// A grid of colour cells over a colour map, 16 columns by 17 rows of 10-pixel cells, cell n showing slot n - 1.
/// It tells its window of a chosen cell (kCellChosen, its id and the cell) and of a cell dropped on it from a grid
/// that is a drag source (kCellDropped, the source cell and this grid's cell).
struct PaletteGridRequest {
    int32_t id = 0;
    ScreenRect rect;
    const ColourMap* map = nullptr;
    bool dragSource = false;
    bool dropTarget = false;

    static constexpr int32_t kCellChosen = 32;
    static constexpr int32_t kCellDropped = 34;
    static constexpr int kColumns = 16;
    static constexpr int kRows = 17;
};

/// Makes the fields of built-in windows. The field framework installs the one that makes real fields; without it a
/// runtime has no fields, and built-in windows show only their frames.
class FieldFactory {
public:
    virtual ~FieldFactory() = default;
    /// Whether fields can be made at all.
    virtual bool makesFields() const { return false; }
    /// The field, not yet in the window; null when it cannot be made.
    virtual std::unique_ptr<ScreenObject> makeControlField(const ControlFieldRequest& /*request*/,
                                                           WindowObject& /*window*/) {
        return nullptr;
    }
    /// The palette grid, not yet in the window; null when it cannot be made.
    virtual std::unique_ptr<ScreenObject> makePaletteGrid(const PaletteGridRequest& /*request*/,
                                                          WindowObject& /*window*/) {
        return nullptr;
    }
    /// A new field in `window` made from the definition of `source`, at `rect` in the window's client coordinates,
    /// open and in the window; null when it cannot be made.
    virtual ScreenObject* copyField(const ScreenObject& /*source*/, WindowObject& /*window*/,
                                    const ScreenRect& /*rect*/) {
        return nullptr;
    }
};

inline FieldFactory& fieldFactory() {
    return Service<FieldFactory>::get();
}

}  // namespace pardo
