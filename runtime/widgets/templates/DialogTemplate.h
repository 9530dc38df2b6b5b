#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace pardo {

/// A rectangle in dialog units: 4 to the dialog font's average character width, 8 to its height.
struct DialogRect {
    int16_t x = 0;
    int16_t y = 0;
    int16_t width = 0;
    int16_t height = 0;
};

/// One control of a dialog template, as it is written in data/resources/templates.
struct TemplateControl {
    /// The control's class ("Button", "Edit", "Static", "ListBox", "ScrollBar", "CList" (a column list), "ComboBox",
    /// "Splitter"); only its first letters count.
    std::string_view className;
    int32_t id = 0;
    std::string_view text;
    DialogRect rect;
    uint32_t style = 0;
};

/// A numbered dialog template of the runtime: the window that a built-in window is laid out as and its controls.
/// The build turns the template files into these records, so none is parsed or missing at run time.
struct DialogTemplate {
    int32_t number = 0;
    uint32_t style = 0;
    /// The client area, its position relative to the main window's client area.
    DialogRect rect;
    std::string_view title;
    std::string_view fontFace;
    int16_t fontPoints = 0;
    std::span<const TemplateControl> controls;
};

/// Every template, in the order of the numbers.
std::span<const DialogTemplate> allDialogTemplates();

/// Null when the runtime has no template of that number.
const DialogTemplate* findDialogTemplate(int32_t number);

}  // namespace pardo
