#pragma once

#include "runtime/desktop/windows/WindowManager.h"

namespace pardo {

/// Draws the titles of the window manager's captions in the caption fonts of the look: bold, from the left,
/// centred in the caption's height and cut at its end; the old look's own caption of tool windows centres its title
/// in the face of text 480.
class CaptionText final : public CaptionTextPainter {
public:
    void drawCaptionText(Image& image, const ScreenRect& area, std::string_view title, uint32_t colour,
                         CaptionStyle style) override;
};

/// Makes the window manager draw its captions' titles with CaptionText.
void installCaptionText(WindowManager& manager);

}  // namespace pardo
