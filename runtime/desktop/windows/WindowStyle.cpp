/*
 * Works out how far a window's frame reaches into it: one edge width serves all four sides, and
 * the caption height is added to the top alone.
 */
#include "runtime/desktop/windows/WindowStyle.h"

namespace pardo {

FrameInsets frameInsetsOf(const WindowStyle& style) {
    int edge = 0;
    if (style.sizable)
        edge = FrameMetrics::kSizingFrame;
    else if (style.customFrame)
        edge = FrameMetrics::kCustomBorder;
    else if (style.caption || style.toolCaption || style.dialogFrame || style.modalFrame)
        edge = FrameMetrics::kDialogFrame;
    else if (style.border)
        edge = FrameMetrics::kBorder;
    // A sizable window with a caption and a client edge gets 4 + 2 = 6 on the sides and 6 + 18 + 1
    // = 25 at the top.
    if (style.clientEdge) edge += FrameMetrics::kClientEdge;
    return {edge, edge + captionHeightOf(style), edge, edge};
}

int captionHeightOf(const WindowStyle& style) {
    if (style.customFrame) return FrameMetrics::kCustomCaption + FrameMetrics::kCaptionLine;
    if (style.toolCaption) return FrameMetrics::kToolCaption + FrameMetrics::kCaptionLine;
    if (style.caption) return FrameMetrics::kCaption + FrameMetrics::kCaptionLine;
    return 0;
}

}  // namespace pardo
