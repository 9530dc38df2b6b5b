#pragma once

#include "runtime/desktop/windows/ImageOps.h"
#include "runtime/desktop/windows/Message.h"
#include "runtime/desktop/windows/WindowStyle.h"

namespace pardo {

/// The colours of frames, fixed like the rest of the look.
struct FrameColours {
    static constexpr uint32_t kFace = 0xC0C0C0;
    static constexpr uint32_t kHighlight = 0xFFFFFF;
    static constexpr uint32_t kShadow = 0x808080;
    static constexpr uint32_t kDarkShadow = 0x000000;
    static constexpr uint32_t kActiveCaption = 0x000080;
    static constexpr uint32_t kInactiveCaption = 0x808080;
    static constexpr uint32_t kCaptionText = 0xFFFFFF;
    static constexpr uint32_t kInactiveCaptionText = 0xC0C0C0;
    static constexpr uint32_t kGlyph = 0x000000;
    static constexpr uint32_t kWorkspace = 0x808080;
    static constexpr uint32_t kWindowFrame = 0x000000;
    static constexpr uint32_t kWindow = 0xFFFFFF;
};

/// The rectangles of a frame's parts within the window's image, for drawing and for hit tests.
struct FrameLayout {
    explicit FrameLayout(const WindowStyle& style, int width, int height);

    ScreenRect outer;
    ScreenRect caption;      ///< empty without a caption
    ScreenRect closeButton;  ///< each empty when the frame has none
    ScreenRect maximiseButton;
    ScreenRect minimiseButton;
    ScreenRect helpButton;
    ScreenRect systemMenuBox;  ///< at the left of a custom frame's caption
    ScreenRect client;
    int edge = 0;  ///< the width of the frame, client edge left out

    HitCode hitTest(ScreenPoint point, bool sizable) const;
};

/// The button of a frame that restores its window: a maximised window's maximise button, a minimised one's minimise
/// button.
enum class RestoreButton : uint8_t { None, Maximise, Minimise };

/// Draws the frame of a window (everything around its client area) into its image. The button that restores the
/// window shows that it will.
void paintFrame(Image& image, const WindowStyle& style, bool active, RestoreButton restore = RestoreButton::None);
/// Draws a sunken edge of `FrameMetrics::kClientEdge` pixels just inside `around`.
void paintClientEdge(Image& image, const ScreenRect& around);

}  // namespace pardo
