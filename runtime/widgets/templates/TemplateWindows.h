#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "runtime/desktop/windows/ScreenRect.h"
#include "runtime/widgets/templates/DialogTemplate.h"

namespace pardo {

class NativeWindow;
class WindowObject;

/// The kinds of control that a template's class names stand for; None is skipped.
enum class ControlKind : uint8_t {
    None = 0,
    Button = 1,
    Edit = 2,
    Static = 3,
    ListBox = 4,
    ScrollBar = 5,
    ColumnList = 6,
    Combo = 7,
    Splitter = 8,
};

/// Dialog units into pixels of the dialog font. With the width correction (the new look) a unit width is one pixel
/// wider than the font's own, and horizontal positions are stretched by that ratio.
struct DialogScale {
    int unitWidth = 0;   ///< pixels of 4 horizontal units, the correction included
    int unitHeight = 0;  ///< pixels of 8 vertical units
    bool widthCorrection = false;

    /// The runtime's measure of the dialog font, or the standard font's when there is no screen.
    static DialogScale current();
    ScreenRect toPixels(const DialogRect& rect) const;
    ScreenRect scaleForUnitCorrection(const ScreenRect& rect) const;
};

/// The window kind and flags (the type of a `NativeWindow`) of a dialog's style.
uint16_t typeFromStyle(uint32_t style);

/// The control kind of a control's class name, by its first two letters.
ControlKind controlKind(std::string_view className);

/// Makes the runtime window of a template: a native window of the template's type, rectangle and title that shows
/// `window`, with a field for each control. The window lists own the result. A template that does not exist is the
/// fatal out-of-memory error, as is a field that the field framework cannot make.
NativeWindow& createFromTemplate(std::unique_ptr<WindowObject> window, int32_t templateId);
NativeWindow& createFromTemplate(std::unique_ptr<WindowObject> window, const DialogTemplate& form);

/// Adds the fields of a template's controls to a window that exists, moved by the offsets, their identifiers raised
/// by `idOffset`; with `showFields` clear every field starts hidden.
void addTemplateFields(WindowObject& window, int32_t templateId, int xOffset, int yOffset, int32_t idOffset,
                       bool showFields);
void addTemplateFields(WindowObject& window, const DialogTemplate& form, int xOffset, int yOffset, int32_t idOffset,
                       bool showFields);

}  // namespace pardo
