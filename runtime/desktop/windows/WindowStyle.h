#pragma once

#include <cstdint>

namespace pardo {

/// How the window manager frames a window. The runtime makes it from a window's kind and flags.
struct WindowStyle {
    bool caption = false;      ///< a title bar
    bool toolCaption = false;  ///< the small title bar of a tool window
    /// The old look's own frame of tool windows: a thin border (or the sizing frame) and a low caption with a
    /// system-menu box at its left and the title centred.
    bool customFrame = false;
    bool systemMenu = false;  ///< a close box
    bool maximiseBox = false;
    bool minimiseBox = false;
    bool contextHelp = false;  ///< a help box, shown when the window has no minimise or maximise box
    bool sizable = false;      ///< a sizing frame
    bool dialogFrame = false;  ///< a fixed frame of dialog width
    bool border = false;       ///< a one-pixel line
    bool clientEdge = false;   ///< a sunken edge around the client area
    bool modalFrame = false;   ///< the fixed frame of a modal dialog

    bool operator==(const WindowStyle&) const = default;
};

/// The sizes of frames, in pixels, fixed like the rest of the look.
struct FrameMetrics {
    static constexpr int kBorder = 1;
    static constexpr int kDialogFrame = 3;
    static constexpr int kSizingFrame = 4;
    static constexpr int kClientEdge = 2;
    static constexpr int kCaption = 18;
    static constexpr int kToolCaption = 14;
    /// The caption and border of the old look's own frame: two thirds of a caption, and a line.
    static constexpr int kCustomCaption = 12;
    static constexpr int kCustomBorder = 1;
    /// The line between the caption and the client area.
    static constexpr int kCaptionLine = 1;
    static constexpr int kCaptionButtonMargin = 2;
};

/// The frame's distances from the window's outer edge to its client area.
struct FrameInsets {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool operator==(const FrameInsets&) const = default;
};

FrameInsets frameInsetsOf(const WindowStyle& style);
int captionHeightOf(const WindowStyle& style);

}  // namespace pardo
