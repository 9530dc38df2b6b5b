#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "runtime/desktop/drawing/Colours.h"
#include "runtime/desktop/drawing/DeviceContext.h"
#include "runtime/desktop/drawing/DrawState.h"
#include "runtime/desktop/drawing/FontSpec.h"
#include "runtime/desktop/drawing/Geometry.h"
#include "runtime/desktop/drawing/OffscreenBitmap.h"
#include "runtime/desktop/drawing/Region.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/foundation/core/Bytes.h"

namespace pardo {

class CountedString;

/// What drawing needs of the object that owns a window's context: the rectangles of its scroll panes, each
/// combination with its parents' panes, which a pass with the pane flag leaves out of the clip.
class PaneSource {
public:
    virtual ~PaneSource() = default;
    /// The next visible pane rectangle; iterator starts at 0. False at the end.
    virtual bool nextPaneRect(int& iterator, Rect16& rect) const = 0;
};

/// While installed, shapes draw nothing and texts go to it, with their positions, instead of the screen.
class ScreenTextCapture {
public:
    virtual ~ScreenTextCapture() = default;
    virtual void captureDrawnText(int x, int y, std::string_view text, const FontSpec& font, uint8_t style) = 0;
};
void setScreenTextCapture(ScreenTextCapture* capture);
[[nodiscard]] ScreenTextCapture* screenTextCapture();

/// The drawing record that every window object and field carries: the surface it draws on, the current drawing pass
/// and the colours, pattern, font and pen that its drawing uses. A field without a window of its own names the
/// surface of the window it lies in, and its owner view, so that its passes share that window's context with a clip
/// of their own. Passes do not nest on one record. Rectangles and points are in the surface's client coordinates.
/// A native window keeps one as its drawing (drawingOf()); fields make their own. Runtime thread only.
class NativeDrawing : public WindowDrawing {
public:
    NativeDrawing();
    NativeDrawing(const NativeDrawing&) = delete;
    NativeDrawing& operator=(const NativeDrawing&) = delete;
    ~NativeDrawing() override;

    // The record's links.
    [[nodiscard]] DrawingSurface* surface() const { return m_surface; }
    void setSurface(DrawingSurface* surface) { m_surface = surface; }
    [[nodiscard]] NativeDrawing* ownerView() const { return m_ownerView; }
    void setOwnerView(NativeDrawing* owner) { m_ownerView = owner; }
    [[nodiscard]] const PaneSource* ownerObject() const { return m_ownerObject; }
    void setOwnerObject(const PaneSource* owner) { m_ownerObject = owner; }
    /// On the owner: its pane rectangles are left out of the clip.
    bool paneFlag = false;
    /// With pattern 0 the background is the background colour alone; it also picks the focus rectangle's colour.
    bool plainBackground = false;
    /// On the owner: every pass of its fields gets an empty clip.
    bool hidden = false;

    // The drawing attributes.
    void setForeground(ColourValue colour, uint16_t companion) {
        m_foreground = colour;
        m_foregroundCompanion = companion;
    }
    void setBackground(ColourValue colour, int pattern) {
        m_background = colour;
        m_pattern = static_cast<int16_t>(pattern);
    }
    void setTextColour(ColourValue colour) { m_textColour = colour; }
    void setPointColour(ColourValue colour) { m_pointColour = colour; }
    void setFont(const FontSpec& font, uint8_t style) {
        m_font = font;
        m_fontStyle = style;
    }
    void setPen(const PenSpec& pen) { m_pen = pen; }
    [[nodiscard]] ColourValue foreground() const { return m_foreground; }
    [[nodiscard]] uint16_t foregroundCompanion() const { return m_foregroundCompanion; }
    [[nodiscard]] ColourValue background() const { return m_background; }
    [[nodiscard]] int pattern() const { return m_pattern; }
    [[nodiscard]] ColourValue textColour() const { return m_textColour; }
    [[nodiscard]] ColourValue pointColour() const { return m_pointColour; }
    [[nodiscard]] const FontSpec& font() const { return m_font; }
    [[nodiscard]] uint8_t fontStyle() const { return m_fontStyle; }
    [[nodiscard]] const PenSpec& pen() const { return m_pen; }

    /// First values of the attributes, on the record's own surface; the pattern is kept.
    void initDrawing();
    /// The same for drawing on a given context, which becomes the record's state.
    void initDrawingOn(DeviceContext* context);

    // Drawing passes.
    void beginDraw(const Rect16& area);
    /// A pass on a given context: no caret hiding and no pane exclusion.
    void beginDrawOn(DeviceContext* context, const Rect16& area);
    void endDraw();
    /// Replaces the context of the current state; gives the state, null without one.
    DrawState* setDrawDC(DeviceContext* context);
    void deleteDrawState();
    [[nodiscard]] DrawState* drawState() const { return m_drawState.get(); }
    /// Installs a state (a paint's, a guard's); gives the one it replaces to the caller.
    std::unique_ptr<DrawState> swapDrawState(std::unique_ptr<DrawState> state);

    // Clipping.
    void setClip(const Rect16& rect, bool resetFirst);
    void setClipRegion(const Region& region, bool resetFirst);
    [[nodiscard]] Rect16 getClip() const;
    void resetClip();
    /// Leaves the owner's pane rectangles that meet rect out of the clip; true when one was.
    bool excludePaneOverlaps(const Rect16& rect);

    // Damage of the surface.
    void invalidateRect(const Rect16& rect);
    void invalidateRegion(const Region& region);
    void validateRect(const Rect16& rect);
    void validateRegion(const Region& region);
    [[nodiscard]] bool updateMeetsRect(const Rect16& rect) const;
    [[nodiscard]] bool updateMeetsRegion(const Region& region) const;
    /// Moves the pixels of scrollRect inside clipRect, and pending damage there with them.
    void scrollArea(int dx, int dy, const Rect16& scrollRect, const Rect16& clipRect);

    // Off-screen drawing.
    void beginOffscreen(OffscreenBitmap* bitmap, bool useMask);
    void endOffscreen(OffscreenBitmap* bitmap);
    /// Copies the bitmap to the surface; transparent leaves the pixels where the mask is black, greyed stipples the
    /// result in the foreground colour.
    void blitOffscreen(OffscreenBitmap* bitmap, Rect16 destRect, bool sizeFromBitmap, bool transparent, bool greyed);
    void greyOut(DeviceContext& context, const Rect16& rect) const;

    // Between this surface's client coordinates and the main window's.
    void fromMainClient(Point16& point) const;
    void toMainClient(Point16& point) const;
    void rectFromMainClient(Rect16& rect) const;
    void rectToMainClient(Rect16& rect) const;

    // Colours.
    static ColourValue resolveDefault(ColourValue colour) { return colour == kDefaultColour ? kBlackColour : colour; }
    static void resolveColours(ColourValue& fore, ColourValue& back, int pattern);

    // Outlines; the rop is a RasterOp number.
    void drawLine(int x1, int y1, int x2, int y2, ColourValue colour, const PenSpec& pen, int rop);
    void drawRectangle(const Rect16& rect, ColourValue colour, const PenSpec& pen, int rop);
    void drawInsetRectangle(Rect16 rect, ColourValue colour, const PenSpec& pen, int rop);
    void drawRoundRect(Rect16 rect, int ellipseWidth, int ellipseHeight, ColourValue colour, const PenSpec& pen,
                       int rop);
    void drawEllipse(Rect16 rect, ColourValue colour, const PenSpec& pen, int rop);
    void frameRegion(const Region& region, ColourValue colour, int pattern, int rop);
    void drawCheckMark(Point16 start, Point16 end);
    void setPixel(int x, int y);

    // Fills.
    void fillRect(const Rect16& rect, ColourValue fore, ColourValue back, int pattern, int rop);
    void fillRoundRect(Rect16 rect, int ellipseWidth, int ellipseHeight, ColourValue fore, ColourValue back,
                       int pattern, int rop);
    void fillEllipse(Rect16 rect, ColourValue fore, ColourValue back, int pattern, int rop);
    void fillRegion(const Region& region, ColourValue fore, ColourValue back, int pattern, int rop);
    void fillBackground(const Rect16& rect);
    void fillRegionBackground(const Region& region);
    void invertRect(const Rect16& rect);
    void highlightRect(const Rect16& rect) { invertRect(rect); }
    void invertRegion(const Region& region);
    void highlightRegion(const Region& region) { invertRegion(region); }

    // Text, Windows-1252; style bits of FontStyle.
    void drawText(int x, int y, std::string_view text, const FontSpec& font, uint8_t style, ColourValue colour);
    /// Underlines the character at position (1-based) when that lies in the text.
    void drawMnemonicText(int x, int y, std::string_view text, const FontSpec& font, uint8_t style, ColourValue colour,
                          int position);
    /// The disabled look of a text.
    void drawEmbossedText(int x, int y, std::string_view text, const FontSpec& font, uint8_t style, ColourValue colour);

    // Measurement.
    int textWidth(std::string_view text, const FontSpec& font, uint8_t style);
    /// Never 0.
    int charWidth(char character, const FontSpec& font, uint8_t style);
    int fontHeight(const FontSpec& font);
    int fontInternalLeading(const FontSpec& font);
    int fontCapHeight(const FontSpec& font);
    /// Shortens length until the text fits maxWidth; gives the width of what fits (see fitTextOn).
    int fitText(int maxWidth, std::string_view text, int& length, const FontSpec& font, uint8_t style);

    // Pictures.
    /// Draws a picture block scaled into rect; transparent leaves the background colour's pixels of the picture out.
    /// A block that cannot be shown draws nothing.
    void drawPicture(const Rect16& rect, Bytes block, ColourValue fore, ColourValue back, bool transparent);
    /// The pass's context with its clip applied, for pictures that bring their own placement and pixels; null
    /// without a pass.
    DeviceContext* pictureContext() { return primitiveContext(); }

    // Focus and highlight.
    void drawFocusRect(const Rect16& rect, ColourValue background);
    struct SavedColours {
        ColourValue background, foreground, text;
        int pattern;
    };
    SavedColours useHighlightColours();
    void restoreColours(const SavedColours& colours);

private:
    /// The context that drawing calls use: the pass's, else none.
    [[nodiscard]] DeviceContext* passContext() const;
    /// The context for measuring: the pass's, else the screen's.
    [[nodiscard]] DeviceContext& measuringContext() const;
    [[nodiscard]] bool ownerHidden() const { return m_ownerView != nullptr && m_ownerView->hidden; }
    [[nodiscard]] bool ownerHasPanes() const;
    /// Tells the surface what a pass drew on it.
    void reportDrawing();
    void selectClipOf(const Region& clip);
    /// The pass's context with its clip applied, for a shape to draw on; null without a pass or while capture is on.
    DeviceContext* primitiveContext();
    void fillShape(const Region& shape, ColourValue fore, ColourValue back, int pattern, int rop);
    void framePatternLine(const Region& shape, ColourValue colour, const PenSpec& pen, ColourValue back, int rop);
    /// The context to draw a text on; null when the screen-text capture took the text, or without a pass.
    DeviceContext* textContext(int x, int y, std::string_view text, const FontSpec& font, uint8_t style);
    void drawTextIn(int x, int y, std::string_view text, const FontSpec& font, uint8_t style, ColourValue colour,
                    int underline);

    DrawingSurface* m_surface = nullptr;
    std::unique_ptr<DrawState> m_drawState;
    /// The pass's clip on its own context while it draws into an off-screen bitmap.
    std::optional<DrawState::Clip> m_clipBeforeOffscreen;
    NativeDrawing* m_ownerView = nullptr;
    const PaneSource* m_ownerObject = nullptr;
    ColourValue m_foreground = kDefaultColour;
    ColourValue m_background = kWhiteColour;
    uint16_t m_foregroundCompanion = 0;
    int16_t m_pattern = 0;
    ColourValue m_textColour = kBlackColour;
    ColourValue m_pointColour = kBlackColour;
    FontSpec m_font;
    uint8_t m_fontStyle = 0;
    PenSpec m_pen;
};

/// Every "//" becomes a line break (carriage return, line feed); gives the number of lines.
int splitLines(CountedString& text);

/// The extent of the longest start of text that fits maxWidth on the context: length shrinks until it fits; when
/// not even one character fits, length becomes 0 and the answer is that character's width.
int fitTextOn(DeviceContext& context, int maxWidth, std::string_view text, int& length);
/// The same from the whole text, giving 0 when nothing fits, and at least minWidth.
int fitCountedText(DeviceContext& context, const CountedString& text, int& length, int maxWidth, int minWidth);

/// A line with whatever pen the context holds.
void drawLineOn(DeviceContext& context, int x1, int y1, int x2, int y2);

/// Keeps a record's drawing state for the guard's lifetime: fonts, clips and colours changed meanwhile are undone.
class FontStateGuard {
public:
    explicit FontStateGuard(NativeDrawing& window);
    FontStateGuard(const FontStateGuard&) = delete;
    FontStateGuard& operator=(const FontStateGuard&) = delete;
    ~FontStateGuard();

private:
    NativeDrawing& m_window;
    std::unique_ptr<DrawState> m_saved;
    bool m_active = false;
};

/// The attributes that setAmbientAttributes puts on a record's current context.
struct AmbientAttributes {
    FontSpec font;
    uint32_t style = 0;
    int32_t unused = 0;
    ColourValue background = kWhiteColour;
    ColourValue foreground = kDefaultColour;
    PenSpec pen;
    bool defaultForegroundBlack = false;
};
/// Puts a brush, pen, font and colours on the record's current context until clearAmbientAttributes(); one set at a
/// time.
void setAmbientAttributes(NativeDrawing& window, const AmbientAttributes& attributes);
void clearAmbientAttributes();

}  // namespace pardo

namespace pardo {

/// The pass of a paint message on a record: the surface's context clipped to the region to be painted, in place of the
/// record's own state until the guard ends, when the painted region is reported and the state put back.
class PaintPass {
public:
    PaintPass(NativeDrawing& window, const Region& region);
    PaintPass(const PaintPass&) = delete;
    PaintPass& operator=(const PaintPass&) = delete;
    ~PaintPass();

private:
    NativeDrawing& m_window;
    Region m_region;
    std::unique_ptr<DrawState> m_previous;
    bool m_active = false;
};

}  // namespace pardo
