#pragma once

#include <cstdint>
#include <string>

#include "runtime/desktop/drawing/Colours.h"
#include "runtime/desktop/drawing/Geometry.h"

namespace pardo {

class NativeDrawing;

/// What a preview asks of the built-in window that shows it: its drawing, the scale of its model, the model's
/// style and flags, its colours and the texts of its fields.
class PreviewWindow {
public:
    virtual ~PreviewWindow() = default;
    virtual NativeDrawing& drawing() = 0;
    /// Model units into pixels.
    virtual int scaleX(int units) const = 0;
    virtual int scaleY(int units) const = 0;
    /// The first pane, where a pass of the preview's own draws when it is not called from a paint.
    virtual Rect16 firstPaneRect() const = 0;

    // The style preview's model.
    virtual char styleCode() const { return '('; }
    virtual bool hasVerticalScrollBar() const { return false; }
    virtual bool hasHorizontalScrollBar() const { return false; }
    virtual bool captionFlag() const { return true; }
    virtual bool secondLayout() const { return false; }
    virtual std::string title() const { return {}; }

    // Its look.
    virtual ColourValue foreground() const { return kBlackColour; }
    virtual ColourValue background() const { return kWhiteColour; }
    virtual PenSpec pen() const { return {}; }

    /// The current text of one of the entry preview's fields (10 to 13).
    virtual std::string fieldText(int32_t /*field*/) const { return {}; }
};

/// A small model of a window in the chosen style: caption and frame, scroll bars and sample rows.
void paintStylePreview(PreviewWindow& window, const Rect16& rect, bool painting);
/// A small model of a printed entry made of the window's fields 10 to 13.
void paintEntryPreview(PreviewWindow& window, const Rect16& rect, bool painting);

void paintPreviewFrame(PreviewWindow& window, const Rect16& model);
void paintPreviewCaption(PreviewWindow& window, const Rect16& model);
void paintPreviewScrollBars(PreviewWindow& window, const Rect16& model);
void paintPreviewBody(PreviewWindow& window, const Rect16& model);

}  // namespace pardo
