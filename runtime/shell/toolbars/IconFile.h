#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/desktop/Image.h"
#include "runtime/desktop/drawing/Colours.h"
#include "runtime/desktop/windows/ScreenRect.h"

namespace pardo {

class NativeDrawing;

/// The runtime's icon file: the pictures that toolbar buttons and the toolbar editor's palette show, by icon
/// number, each with its name. Every icon comes in four sizes, 16, 32, 48 and 64 pixels square; its pixels are those
/// of the 16-pixel picture, grown. The icons ship inside the program, so the file is always open.
namespace icon_file {

constexpr int kSmallest = 1;
constexpr int kLargest = 4;
constexpr int kPixelsPerSize = 16;

struct Icon {
    /// Pixels of kTransparent are none of the icon's: who draws it leaves them out.
    platform::desktop::Image picture;
    std::string name;

    static constexpr platform::desktop::Rgb kTransparent = 0xFF00FF;
};

/// Nothing for an icon that the file lacks or a size outside 1 to 4.
std::optional<Icon> readIcon(int number, int size);
/// The numbers of the icons in the file, in order.
std::vector<int> iconNumbers();

/// Draws the icon with its top left at `at`, in a drawing pass of the record: what is transparent of it shows the
/// background; greyed, its dark pixels show as shadow and its light ones as the background.
void drawIcon(NativeDrawing& drawing, ScreenPoint at, Icon icon, ColourValue background, bool greyed);

}  // namespace icon_file

}  // namespace pardo
