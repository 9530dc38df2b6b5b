/*
 * Runs the drawing passes of a record: picks the context, keeps the clip and tells the surface
 * which pixels changed. A pass exists as long as m_drawState is set; beginDraw() fills it, the
 * clip methods narrow it, and endDraw() reports and drops it. Off-screen drawing redirects the
 * same state to a bitmap, while the guards and PaintPass swap in another state and put the old one
 * back. A field borrows its owner view's context through a copy of the owner's state, so its clip
 * can change without touching the owner's record.
 */
#include "runtime/desktop/drawing/NativeDrawing.h"

#include <cstdlib>
#include <optional>

#include "runtime/desktop/drawing/FontCache.h"
#include "runtime/desktop/drawing/Patterns.h"
#include "runtime/desktop/drawing/Selectors.h"

namespace pardo {
namespace {

/// A pass of a hidden owner's field draws through this pixel far outside every window.
constexpr int kHiddenClipCorner = 2000;

// Not owned: the installer keeps the object alive and sets null before it goes.
ScreenTextCapture* g_capture = nullptr;

}  // namespace

void setScreenTextCapture(ScreenTextCapture* capture) {
    g_capture = capture;
}
ScreenTextCapture* screenTextCapture() {
    return g_capture;
}

NativeDrawing::NativeDrawing() {
    initDrawing();
}
NativeDrawing::~NativeDrawing() = default;

void NativeDrawing::initDrawing() {
    // Surface and owner view are dropped, so both must be set after this call. The owner object,
    // the pattern and the paneFlag and hidden switches keep their values.
    m_surface = nullptr;
    m_ownerView = nullptr;
    m_drawState.reset();
    m_foregroundCompanion = 0;
    m_foreground = kDefaultColour;
    const bool asSystemColours = newLook();
    m_background = asSystemColours ? systemColourValue(SystemColour::Window)
                                   : systemColour(static_cast<int>(SystemColour::Window));
    m_textColour = asSystemColours ? systemColourValue(SystemColour::WindowText)
                                   : systemColour(static_cast<int>(SystemColour::WindowText));
    m_pointColour = asSystemColours ? systemColourValue(SystemColour::DarkShadow) : kBlackColour;
    // A copy of row 2, so later changes to the default row do not reach this record.
    m_font = defaultFont(2);
    m_fontStyle = 0;
    m_pen.setWidth(1);
    plainBackground = false;
}

void NativeDrawing::initDrawingOn(DeviceContext* context) {
    // Must come first, because it resets the draw state and sets colours that the lines below
    // replace, here without regard to the new look.
    initDrawing();
    m_drawState = std::make_unique<DrawState>(context);
    m_background = systemColour(static_cast<int>(SystemColour::Window));
    m_textColour = systemColour(static_cast<int>(SystemColour::WindowText));
    m_pointColour = kBlackColour;
}

// Drawing passes.

// The caret is laid over the window's pixels when they are composed, so passes need not hide it.

void NativeDrawing::beginDraw(const Rect16& area) {
    // A state that is already installed wins, then a copy of the owner view's running pass, then a
    // new one on the surface. With none of these no pass starts, and the clip calls and endDraw()
    // do nothing.
    if (!m_drawState && m_ownerView != nullptr && m_ownerView->m_drawState)
        m_drawState = std::make_unique<DrawState>(*m_ownerView->m_drawState);
    if (!m_drawState && m_surface != nullptr) m_drawState = std::make_unique<WindowDrawState>(*m_surface);
    if (!m_drawState) return;
    m_drawState->area = area;
    // A copied owner state may already be marked as drawn; clearing the mark makes endDraw()
    // report only what this pass drew.
    m_drawState->drawn = false;
    if (!m_drawState->fixedRegion) m_drawState->clipRegion = Region(area);
    if (ownerHidden()) {
        selectClipOf(
            Region(Rect16::of(kHiddenClipCorner, kHiddenClipCorner, kHiddenClipCorner + 1, kHiddenClipCorner + 1)));
    } else {
        resetClip();
    }
    // Comes after the clip is chosen, since the panes are taken out of the clip then in force.
    if (ownerHasPanes()) excludePaneOverlaps(area);
}

void NativeDrawing::beginDrawOn(DeviceContext* context, const Rect16& area) {
    if (!m_drawState && m_ownerView != nullptr && m_ownerView->m_drawState)
        m_drawState = std::make_unique<DrawState>(*m_ownerView->m_drawState);
    // The given context is only the second choice: while the owner view has a pass, its context is
    // used instead.
    if (!m_drawState && context != nullptr) m_drawState = std::make_unique<DrawState>(context);
    if (!m_drawState && m_surface != nullptr) m_drawState = std::make_unique<WindowDrawState>(*m_surface);
    if (!m_drawState) return;
    m_drawState->area = area;
    m_drawState->drawn = false;
    if (!m_drawState->fixedRegion) m_drawState->clipRegion = Region(area);
    if (ownerHidden())
        selectClipOf(
            Region(Rect16::of(kHiddenClipCorner, kHiddenClipCorner, kHiddenClipCorner + 1, kHiddenClipCorner + 1)));
    else
        resetClip();
}

void NativeDrawing::endDraw() {
    // The report reads the context and area from the state, so it has to come before the reset.
    if (m_drawState && m_drawState->drawn) reportDrawing();
    m_drawState.reset();
}

void NativeDrawing::reportDrawing() {
    // A field inside its window's pass leaves the report to the window, whose area holds its own.
    if (m_ownerView != nullptr && m_ownerView->m_drawState &&
        m_ownerView->m_drawState->context() == m_drawState->context()) {
        // Marking the owner's state makes the owner's own endDraw() report the whole area once.
        m_ownerView->m_drawState->drawn = true;
        return;
    }
    // Drawing on any other context, such as a bitmap's, changes no pixels of the surface and is
    // not reported.
    if (m_surface != nullptr && m_surface->isOwnContext(m_drawState->context()))
        m_surface->pixelsChanged(Region(m_drawState->area));
}

DrawState* NativeDrawing::setDrawDC(DeviceContext* context) {
    if (m_drawState) m_drawState->setContext(context);
    return m_drawState.get();
}

void NativeDrawing::deleteDrawState() {
    m_drawState.reset();
}

std::unique_ptr<DrawState> NativeDrawing::swapDrawState(std::unique_ptr<DrawState> state) {
    m_drawState.swap(state);
    // After the swap the parameter holds the replaced state, which may be null; a caller that
    // ignores the result destroys it.
    return state;
}

DeviceContext* NativeDrawing::passContext() const {
    return m_drawState ? m_drawState->context() : nullptr;
}

DeviceContext& NativeDrawing::measuringContext() const {
    if (DeviceContext* context = passContext()) return *context;
    // Lets text be measured between passes. Both objects are made on first use and stay; the image
    // comes first because the context is built on it.
    static platform::desktop::Image screenSample(1, 1);
    static DeviceContext screen(screenSample, DeviceContext::Kind::Display);
    return screen;
}

bool NativeDrawing::ownerHasPanes() const {
    return m_ownerView != nullptr && m_ownerView->paneFlag;
}

// Clipping.

void NativeDrawing::selectClipOf(const Region& clip) {
    if (m_drawState) m_drawState->selectClip(clip);
}

void NativeDrawing::setClip(const Rect16& rect, bool resetFirst) {
    if (!m_drawState || ownerHidden()) return;
    // With area {0,0,100,100} and clip {10,10,50,50}, setting {40,40,80,80} gives {40,40,50,50}
    // without the reset and {40,40,80,80} with it. Once the clip is empty, only a reset widens it
    // again.
    if (resetFirst) m_drawState->clipRect = m_drawState->area;
    m_drawState->clipRect.intersect(rect);
    selectClipOf(Region(m_drawState->clipRect));
    if (ownerHasPanes()) excludePaneOverlaps(rect);
}

void NativeDrawing::setClipRegion(const Region& region, bool resetFirst) {
    if (!m_drawState || ownerHidden()) return;
    if (resetFirst) m_drawState->clipRect = m_drawState->area;
    // Only the selected clip takes the region's shape. clipRect stays a rectangle that ignores it,
    // so getClip() and a later setClip() without reset do not see the region.
    Region clip = region;
    clip.intersect(Region(m_drawState->clipRect));
    selectClipOf(clip);
    if (ownerHasPanes()) excludePaneOverlaps(region.box());
}

Rect16 NativeDrawing::getClip() const {
    return m_drawState ? m_drawState->clipRect : Rect16{};
}

void NativeDrawing::resetClip() {
    // A record without an owner view keeps its clip as it is; for a hidden owner the one-pixel
    // clip must stay in force.
    if (!m_drawState || m_ownerView == nullptr || m_ownerView->hidden) return;
    m_drawState->clipRect = m_drawState->area;
    selectClipOf(Region(m_drawState->clipRect));
}

bool NativeDrawing::excludePaneOverlaps(const Rect16& rect) {
    if (!m_drawState || m_ownerObject == nullptr || ownerHidden()) return false;
    bool excluded = false;
    int iterator = 0;
    Rect16 pane;
    while (m_ownerObject->nextPaneRect(iterator, pane)) {
        // Goes on after a hit, because several panes can overlap the rectangle and each has to
        // leave the clip.
        if (!pane.intersects(rect)) continue;
        m_drawState->excludeFromClip(pane);
        excluded = true;
    }
    return excluded;
}

// Damage.

void NativeDrawing::invalidateRect(const Rect16& rect) {
    invalidateRegion(Region(rect));
}

void NativeDrawing::invalidateRegion(const Region& region) {
    if (m_surface != nullptr) m_surface->invalidate(region);
}

void NativeDrawing::validateRect(const Rect16& rect) {
    validateRegion(Region(rect));
}

void NativeDrawing::validateRegion(const Region& region) {
    if (m_surface != nullptr) m_surface->validate(region);
}

bool NativeDrawing::updateMeetsRect(const Rect16& rect) const {
    // Without a surface there is no damage, so the answer is false.
    return m_surface != nullptr && m_surface->pendingDamage().meetsRect(rect);
}

bool NativeDrawing::updateMeetsRegion(const Region& region) const {
    return m_surface != nullptr && m_surface->pendingDamage().meets(region);
}

void NativeDrawing::scrollArea(int dx, int dy, const Rect16& scrollRect, const Rect16& clipRect) {
    if (m_surface == nullptr) return;
    // Copied before the pixels move, so the shift starts from the damage as it was on entry.
    Region moved = m_surface->pendingDamage();
    // Panes that overlap the clip keep their pixels; the damage still moves.
    const bool panesInTheWay = ownerHasPanes() && excludePaneOverlaps(clipRect);
    if (!panesInTheWay) m_surface->scrollPixels(dx, dy, scrollRect, clipRect);
    const Region clip(clipRect);
    // Clipped before and after the shift, so damage neither enters from outside nor leaves the
    // clip. Damage {0,0,10,10} moved by dy -4 in clip {0,0,100,100} becomes {0,-4,10,6}, then
    // {0,0,10,6}.
    moved.intersect(clip);
    moved.offset(dx, dy);
    moved.intersect(clip);
    m_surface->invalidate(moved);
}

// Off-screen drawing.

void NativeDrawing::beginOffscreen(OffscreenBitmap* bitmap, bool useMask) {
    if (bitmap == nullptr || bitmap->isEmpty()) return;
    // Taken before the redirection below, after which passContext() would give the bitmap's
    // context. It is kept on the bitmap, so endOffscreen() needs the same bitmap.
    bitmap->setSavedContext(passContext());
    if (m_drawState) {
        // There is one slot for the saved clip, so off-screen drawing does not nest on a record.
        m_clipBeforeOffscreen = m_drawState->saveClip();
        m_drawState->setContext(bitmap->openDC(useMask));
        bitmap->passOpened = false;
    } else {
        // Tells endOffscreen() to drop the state altogether, as there was no pass to return to.
        bitmap->passOpened = true;
        m_drawState = std::make_unique<DrawState>(bitmap->openDC(useMask));
    }
    m_drawState->area = bitmap->bounds;
    m_drawState->clipRect = bitmap->bounds;
    m_drawState->paintRegion.reset();
    m_drawState->selectClip(Region(bitmap->bounds));
}

void NativeDrawing::endOffscreen(OffscreenBitmap* bitmap) {
    if (bitmap == nullptr || bitmap->isEmpty()) return;
    if (bitmap->passOpened) {
        m_drawState.reset();
        bitmap->passOpened = false;
    }
    // The pass lets go of the memory context before it goes.
    if (m_drawState) {
        m_drawState->setContext(bitmap->savedContext());
        // The saved clip belongs to the pass's own context, so that context has to be back first.
        if (m_clipBeforeOffscreen) m_drawState->restoreClip(*m_clipBeforeOffscreen);
    }
    m_clipBeforeOffscreen.reset();
    bitmap->closeDC();
}

void NativeDrawing::blitOffscreen(OffscreenBitmap* bitmap, Rect16 destRect, bool sizeFromBitmap, bool transparent,
                                  bool greyed) {
    if (bitmap == nullptr || bitmap->isEmpty() || m_surface == nullptr) return;
    // When the flag is false, right and bottom are worked out from the bitmap; when it is true,
    // the caller's rectangle sets how much is copied.
    if (!sizeFromBitmap) {
        destRect.right = static_cast<int16_t>(destRect.left + bitmap->width());
        destRect.bottom = static_cast<int16_t>(destRect.top + bitmap->height());
    }
    DeviceContext* pass = passContext();
    // Outside a pass a surface context is opened just for this copy and released at the end.
    DeviceContext& target = pass != nullptr ? *pass : m_surface->openContext();
    if (m_drawState) m_drawState->applyClip();
    const platform::desktop::Point to{destRect.left, destRect.top};
    const platform::desktop::Rect from{bitmap->bounds.left, bitmap->bounds.top, bitmap->bounds.left + destRect.width(),
                                       bitmap->bounds.top + destRect.height()};
    if (!transparent) {
        target.canvas().drawImage(to, bitmap->colour(), from);
    } else {
        // Works on a copy of the target's pixels, so the target receives one finished picture.
        // Greying is done on this copy and does not affect an opaque blit.
        platform::desktop::Image work = target.image().copy(Region::toPixels(destRect));
        if (!work.isNull()) {
            DeviceContext workContext(work, DeviceContext::Kind::Memory);
            const platform::desktop::Rect all{0, 0, work.width(), work.height()};
            // Where the mask is white, Or gives 0xFF and And then leaves the bitmap's colour: 0x40
            // becomes 0xFF, then 0x80 for a colour of 0x80. Where it is black, 0x40 survives Or,
            // and also And if the bitmap is white there. The two steps cannot change places.
            workContext.canvas().drawImage({0, 0}, bitmap->mask(), from, platform::desktop::BlitMode::Or);
            workContext.canvas().drawImage({0, 0}, bitmap->colour(), from, platform::desktop::BlitMode::And);
            if (greyed) greyOut(workContext, Region::fromPixels(all));
            target.canvas().drawImage(to, work, all);
        }
    }
    if (m_surface->isOwnContext(&target)) m_surface->pixelsChanged(Region(destRect));
    if (pass == nullptr) m_surface->releaseContext();
}

void NativeDrawing::greyOut(DeviceContext& context, const Rect16& rect) const {
    ColourValue fill = m_foreground;
    // Black and the default colour are replaced by a light one, so the stipple lightens the
    // picture.
    if (fill == kBlackColour || fill == kDefaultColour)
        fill = newLook() ? systemColourValue(SystemColour::ButtonFace) : kLightGreyColour;
    // The stipple's light pixels take the colour; the dark ones keep what is there.
    platform::desktop::Pattern light = patternBitmap(static_cast<int>(PatternBitmap::Grey));
    for (uint8_t& row : light) row = static_cast<uint8_t>(~row);
    context.canvas().fillRect(
        Region::toPixels(rect),
        platform::desktop::Brush::patterned(light, mapToPalette(context, fill), platform::desktop::kWhite, false));
}

// Coordinates.

void NativeDrawing::fromMainClient(Point16& point) const {
    if (m_surface == nullptr) return;
    // With the surface's origin at (100, 40) in the main window, the main point (130, 50) becomes
    // (30, 10); toMainClient() adds the same origin back.
    const Point16 origin = m_surface->originInMain();
    point.offset(-origin.x, -origin.y);
}

void NativeDrawing::toMainClient(Point16& point) const {
    if (m_surface == nullptr) return;
    const Point16 origin = m_surface->originInMain();
    point.offset(origin.x, origin.y);
}

void NativeDrawing::rectFromMainClient(Rect16& rect) const {
    if (m_surface == nullptr) return;
    const Point16 origin = m_surface->originInMain();
    rect.offset(-origin.x, -origin.y);
}

void NativeDrawing::rectToMainClient(Rect16& rect) const {
    if (m_surface == nullptr) return;
    const Point16 origin = m_surface->originInMain();
    rect.offset(origin.x, origin.y);
}

// Guards.

FontStateGuard::FontStateGuard(NativeDrawing& window) : m_window(window) {
    // Without a state the guard stays inactive, and a pass begun during its lifetime is not
    // undone.
    if (window.drawState() == nullptr) return;
    // Work goes on with a copy while the original waits untouched in m_saved. Nested guards must
    // end in reverse order, or the wrong state is put back.
    m_saved = window.swapDrawState(std::make_unique<SavedDrawState>(*window.drawState()));
    m_active = true;
}

FontStateGuard::~FontStateGuard() {
    if (m_active) m_window.swapDrawState(std::move(m_saved));
}

namespace {

/// The one set of ambient attributes on a context.
struct DcAttributeState {
    // Saves the context before any guard below changes it. Destroying this object does not undo
    // that save; clearAmbientAttributes() does.
    explicit DcAttributeState(DeviceContext& on) : context(on), savedId(on.save()) {}

    DeviceContext& context;
    int savedId;
    std::optional<PenGuard> pen;
    std::optional<BrushGuard> brush;  // after the pen, whose hollow brush it replaces
    std::optional<FontGuard> font;
};
// Refers to the context without owning it, so the attributes must be cleared while that context
// still exists.
std::unique_ptr<DcAttributeState> g_ambient;

}  // namespace

void setAmbientAttributes(NativeDrawing& window, const AmbientAttributes& attributes) {
    // The earlier set goes first, even when the record turns out to have no context and nothing
    // new is installed.
    clearAmbientAttributes();
    DrawState* state = window.drawState();
    if (state == nullptr || state->context() == nullptr) return;
    DeviceContext& context = *state->context();
    ColourValue foreground = attributes.foreground;
    if (attributes.defaultForegroundBlack && foreground == kDefaultColour) foreground = kBlackColour;
    g_ambient = std::make_unique<DcAttributeState>(context);
    g_ambient->pen.emplace(context, foreground, attributes.pen, 0);
    g_ambient->brush.emplace(context, foreground, static_cast<int>(BrushPattern::Solid), attributes.background, 0);
    g_ambient->font.emplace(context, attributes.font, static_cast<uint8_t>(attributes.style));
    // These two colours have no guard of their own; restoring the saved context takes them back.
    context.canvas().setBackColour(mapToPalette(context, attributes.background));
    context.canvas().setTextColour(mapToPalette(context, foreground));
}

void clearAmbientAttributes() {
    if (!g_ambient) return;
    // Undone in the reverse of the order in which they were set, so each guard finds the context
    // as it left it, and the save made before them is restored last.
    g_ambient->font.reset();
    g_ambient->brush.reset();
    g_ambient->pen.reset();
    g_ambient->context.restore(g_ambient->savedId);
    g_ambient.reset();
}

}  // namespace pardo

namespace pardo {

// Keeps its own copy of the region, as the destructor still needs it for the report. Without a
// surface the guard does nothing.
PaintPass::PaintPass(NativeDrawing& window, const Region& region) : m_window(window), m_region(region) {
    DrawingSurface* surface = window.surface();
    if (surface == nullptr) return;
    auto paint = std::make_unique<RegionDrawState>(&surface->openContext(), region);
    paint->area = region.box();
    paint->clipRect = paint->area;
    m_previous = window.swapDrawState(std::move(paint));
    m_active = true;
}

PaintPass::~PaintPass() {
    if (!m_active) return;
    // The record must still have its surface and the state installed by the constructor, so no
    // endDraw() or deleteDrawState() may run on it during the paint.
    DrawingSurface& surface = *m_window.surface();
    std::unique_ptr<DrawState> paint = m_window.swapDrawState(std::move(m_previous));
    // Fetched before the state is destroyed, because the context itself belongs to the surface and
    // is used further down.
    DeviceContext& context = *paint->context();
    paint.reset();
    // With a cache limit of 0, fonts are let go with each paint; this needs the context, so it
    // precedes the release.
    if (FontCache::instance().limit() == 0) FontCache::instance().releaseFor(context);
    // Reports the whole region whether or not anything was drawn, unlike endDraw(), which checks
    // the drawn mark.
    surface.pixelsChanged(m_region);
    surface.releaseContext();
}

}  // namespace pardo
