#pragma once

#include "runtime/desktop/windows/WindowManager.h"

namespace pardo {

/// Draws the titles of the window manager's captions in the caption fonts of the look: bold, from the left,
/// centred in the caption's height and cut at its end.
class CaptionText final : public CaptionTextPainter {
public:
    void drawCaptionText(Image& image, const ScreenRect& area, std::string_view title, uint32_t colour,
                         bool toolCaption) override;
};

/// Makes the window manager draw its captions' titles with CaptionText.
void installCaptionText(WindowManager& manager);

}  // namespace pardo
