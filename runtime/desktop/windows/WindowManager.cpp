/*
 * Keeps the windows with their order, damage and caret, and composes their images into the main
 * image. Each window draws into an image of its own, frame included. Two kinds of damage are kept
 * apart: a window's own, in client coordinates, leads to Paint messages, while the screen's,
 * relative to the main window's area, tells updateScreen() what to compose again. m_order runs
 * from the top window to the bottom one and holds the same ids as m_windows. Drawing reaches the
 * screen only after its place is marked, as by imageChanged(), and updateScreen() runs.
 */
#include "runtime/desktop/windows/WindowManager.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "runtime/desktop/windows/FramePainter.h"

namespace pardo {

namespace {

const SteadyClock kSteadyClock;

}  // namespace

// The client area within the window's image. In a frame smaller than its borders it becomes empty
// instead of inverted: a width of 6 with borders of 4 and 4 gives left 4 and right 4.
ScreenRect WindowManager::Window::clientInImage() const {
    return {insets.left, insets.top, std::max(insets.left, frame.width() - insets.right),
            std::max(insets.top, frame.height() - insets.bottom)};
}

WindowManager::WindowManager() : m_clock(&kSteadyClock) {}
WindowManager::~WindowManager() = default;

WindowManager& windowManager() {
    static WindowManager manager;
    return manager;
}

// The clock, the strips and the painters stay as they are, and m_nextId goes on counting, so an id
// from before the reset does not come back for a new window.
void WindowManager::reset(int width, int height) {
    m_windows.clear();
    m_order.clear();
    m_queue.clear();
    m_timers.clear();
    m_caret = {};
    m_focus = m_capture = 0;
    m_keys.fill(false);
    m_quitPosted = false;
    m_lastPress = {};
    m_drag = {};
    m_mainSizing = {};
    m_main = Image();
    m_clientEdge = 0;
    m_workspaceColour = FrameColours::kWorkspace;
    m_screenDamage.clear();
    m_lastComposed.clear();
    // This must come last: it fills with the workspace colour and marks the whole area as damaged,
    // which the clearing above would undo.
    takeMainSize(width, height);
}

void WindowManager::setClock(const Clock* clock) {
    // Null goes back to the steady clock. Only the pointer is kept, so the clock must outlive its
    // use here.
    m_clock = clock ? clock : &kSteadyClock;
}

void WindowManager::resizeMain(int width, int height) {
    // Compared before takeMainSize() overwrites the old size. An unchanged size still redraws
    // everything but sends no message.
    const bool resized = m_main.width() != width || m_main.height() != height;
    takeMainSize(width, height);
    // The main window's procedure hears of a new size, as a child window's does.
    if (resized) post({.kind = MessageKind::Sized, .window = kMainWindow, .point = {width, height}, .time = now()});
}

void WindowManager::takeMainSize(int width, int height) {
    m_main.resize(width, height, m_workspaceColour);
    damageScreen(mainClient());
    // The strips lie in the same image, so they need painting again after its size was set.
    m_stripsDirty = true;
}

void WindowManager::setFrameStrips(int top, int bottom, FrameStripPainter* painter) {
    // Without a painter the strips have no height and the windows get their room; negative heights
    // count as 0.
    m_stripTop = painter ? std::max(0, top) : 0;
    m_stripBottom = painter ? std::max(0, bottom) : 0;
    m_stripPainter = painter;
    m_stripsDirty = true;
    damageScreen(mainClient());
}

void WindowManager::setClientEdge(bool shown) {
    const int edge = shown ? FrameMetrics::kClientEdge : 0;
    if (edge == m_clientEdge) return;
    m_clientEdge = edge;
    m_stripsDirty = true;
    // The edge shifts the origin of the windows' area, so all of it has to be composed again at
    // its new place.
    damageScreen(mainClient());
}

// Paints the strips and the client edge if they are due and returns what it painted, in the main
// image's coordinates.
RectList WindowManager::paintFrameParts() {
    // Until the main window has its size there is nothing to paint on; its resize marks the strips again.
    if (m_main.isNull()) return {};
    // Read first, because paintStrips() clears the flag that both parts depend on.
    const bool edgeDue = m_stripsDirty && m_clientEdge != 0;
    RectList painted;
    if (paintStrips()) {
        painted.add(topStrip());
        painted.add(bottomStrip());
    }
    if (edgeDue) {
        const ScreenRect around{0, m_stripTop, m_main.width(), m_main.height() - m_stripBottom};
        paintClientEdge(m_main, around);
        // Only the ring between the outer and the inset rectangle is reported, since what lies
        // inside it belongs to the windows.
        RectList edge(around);
        edge.subtract(around.inset(m_clientEdge, m_clientEdge));
        for (const ScreenRect& r : edge.rects()) painted.add(r);
    }
    m_stripsDirty = false;
    return painted;
}

bool WindowManager::paintStrips() {
    // The flag is cleared even when there is no painter or no height, so the same request is not
    // looked at again.
    if (!std::exchange(m_stripsDirty, false) || !m_stripPainter || (m_stripTop == 0 && m_stripBottom == 0))
        return false;
    m_stripPainter->paintStrips(m_main, topStrip(), bottomStrip());
    return true;
}

void WindowManager::setWorkspaceColour(uint32_t colour) {
    if (colour == m_workspaceColour) return;
    m_workspaceColour = colour;
    damageScreen(mainClient());
}

// --- windows ---

WindowManager::Window* WindowManager::findMutable(WindowId id) {
    // The windows are held by pointer, so the address returned stays good while others are created
    // or destroyed; it ends with its own window.
    for (const auto& window : m_windows)
        if (window->id == id) return window.get();
    return nullptr;
}

const WindowManager::Window* WindowManager::find(WindowId id) const {
    return const_cast<WindowManager*>(this)->findMutable(id);
}

// The new window goes on top with its whole client area damaged, so its first Paint covers
// everything. No Sized or Moved is posted for the starting frame.
WindowId WindowManager::create(const WindowStyle& style, const ScreenRect& frame) {
    auto window = std::make_unique<Window>();
    window->id = m_nextId++;
    window->style = style;
    window->insets = frameInsetsOf(style);
    window->frame = frame;
    window->normalFrame = frame;
    window->image.resize(frame.width(), frame.height(), FrameColours::kWindow);
    window->damage.add(ScreenRect{0, 0, window->clientInImage().width(), window->clientInImage().height()});
    m_order.insert(m_order.begin(), window->id);
    m_windows.push_back(std::move(window));
    m_paintsMayWait = true;
    return m_windows.back()->id;
}

// Clears up whatever refers to the window before the window itself goes. The focus and the capture
// are dropped without a message.
void WindowManager::destroy(WindowId id) {
    Window* window = findMutable(id);
    if (!window) return;
    if (window->visible) damageScreen(window->frame);
    // The caret must go while the window can still be found, since marking its place needs the
    // owner's client area.
    if (m_caret.owner == id) destroyCaret();
    if (m_focus == id) m_focus = 0;
    if (m_capture == id) m_capture = 0;
    if (m_drag.window == id) m_drag = {};
    std::erase_if(m_timers, [id](const Timer& t) { return t.window == id; });
    // Messages still waiting would otherwise reach an id that no longer exists.
    dropMessagesFor(id);
    std::erase(m_order, id);
    std::erase_if(m_windows, [id](const auto& w) { return w->id == id; });
}

void WindowManager::setStyle(WindowId id, const WindowStyle& style) {
    Window* window = findMutable(id);
    if (!window || window->style == style) return;
    window->style = style;
    // Other borders mean another client area inside the same frame, so all of it is due for
    // painting. No message is posted for the change.
    window->insets = frameInsetsOf(style);
    window->captionDirty = true;
    invalidateAll(id);
}

void WindowManager::setFrame(WindowId id, const ScreenRect& frame, bool repaint) {
    // Read before applyFrame() replaces it; the comparisons below decide which messages are due.
    const ScreenRect old = frameRect(id);
    applyFrame(id, frame, repaint);
    if (!exists(id)) return;
    const ScreenRect client = clientRect(id);
    // Sized carries the client area's size and Moved its top left corner. Dragging the left edge
    // changes both and posts both; dragging the right one posts only Sized.
    if (frame.width() != old.width() || frame.height() != old.height())
        post({.kind = MessageKind::Sized, .window = id, .point = {client.width(), client.height()}, .time = now()});
    if (frame.topLeft() != old.topLeft())
        post({.kind = MessageKind::Moved, .window = id, .point = client.topLeft(), .time = now()});
}

// Sets the frame without posting anything, so that setFrameState() can send a Sized of its own.
void WindowManager::applyFrame(WindowId id, const ScreenRect& frame, bool repaint) {
    Window* window = findMutable(id);
    if (!window || (window->frame == frame && !repaint)) return;
    const ScreenRect oldClient = window->clientInImage();
    // The old place is marked here and the new one at the end; without the first, the window's
    // former picture would stay on the screen.
    if (window->visible) damageScreen(window->frame);
    const bool sized = frame.width() != window->frame.width() || frame.height() != window->frame.height();
    window->frame = frame;
    // Only an ordinary frame is remembered, so a maximised or minimised one does not overwrite the
    // size to restore.
    if (window->state == FrameState::Normal) window->normalFrame = frame;
    if (sized) {
        window->image.resize(frame.width(), frame.height(), FrameColours::kWindow);
        window->captionDirty = true;
        const ScreenRect client = window->clientInImage();
        // Only what the client area gains is new damage: growing from 100 by 50 to 120 by 50 adds
        // the strip from x 100 to 120. When it shrinks, nothing is added and older damage is cut
        // to the new size.
        RectList fresh(ScreenRect{0, 0, client.width(), client.height()});
        fresh.subtract({0, 0, oldClient.width(), oldClient.height()});
        window->damage.intersect({0, 0, client.width(), client.height()});
        invalidate(id, fresh);
    }
    if (repaint) invalidateAll(id);
    if (window->visible) damageScreen(window->frame);
}

ScreenRect WindowManager::frameRect(WindowId id) const {
    const Window* window = find(id);
    return window ? window->frame : ScreenRect{};
}

ScreenRect WindowManager::clientRect(WindowId id) const {
    if (id == kMainWindow) return mainClient();
    const Window* window = find(id);
    return window ? window->client() : ScreenRect{};
}

// A hidden window keeps its damage, and pendingPaint() passes over it until it is shown. Hiding
// gives up the capture but not the focus.
void WindowManager::show(WindowId id, bool visible) {
    Window* window = findMutable(id);
    if (!window || window->visible == visible) return;
    window->visible = visible;
    m_paintsMayWait = true;
    damageScreen(window->frame);
    if (!visible && m_capture == id) m_capture = 0;
}

bool WindowManager::isVisible(WindowId id) const {
    const Window* window = find(id);
    return window && window->visible;
}

void WindowManager::setTitle(WindowId id, std::string_view title, std::string_view captionText) {
    Window* window = findMutable(id);
    // The title is what title() returns, the caption text what drawFrame() shows; a change in
    // either marks the frame for drawing.
    if (!window || (window->title == title && window->captionText == captionText)) return;
    window->title = title;
    window->captionText = captionText;
    window->captionDirty = true;
    damageScreen(id, window->frame);
}

std::string WindowManager::title(WindowId id) const {
    const Window* window = find(id);
    return window ? window->title : std::string();
}

// Takes a window to another state and always reports it with a Sized message whose value names the
// command, even if the size stays the same.
void WindowManager::setFrameState(WindowId id, FrameState state, const ScreenRect& area) {
    Window* window = findMutable(id);
    if (!window) return;
    constexpr int kMinimisedWidth = 160;
    // Saved only when leaving the normal state. Going from maximised to minimised keeps the older
    // frame, so a later restore still finds it.
    if (window->state == FrameState::Normal) window->normalFrame = window->frame;
    window->state = state;
    WindowStyle style = window->style;
    // A maximised window loses its sizable border, and the flag remembers to give it back. A
    // window that was never sizable does not gain one.
    if (state == FrameState::Maximised && style.sizable) {
        style.sizable = false;
        window->sizableWhenRestored = true;
    } else if (state != FrameState::Maximised && window->sizableWhenRestored) {
        style.sizable = true;
        window->sizableWhenRestored = false;
    }
    // The style comes first, because the minimised height below is taken from the borders it sets.
    setStyle(id, style);
    SystemCommand command = SystemCommand::Restore;
    ScreenRect target = window->normalFrame;
    if (state == FrameState::Minimised) {
        // Only the borders and the caption remain, with no client height. With 22 above, 3 below
        // and an area ending at 400, the frame is 25 high and starts at 375, at the area's left
        // edge.
        const int height = window->insets.top + window->insets.bottom;
        target = ScreenRect::ofSize(area.left, area.bottom - height, kMinimisedWidth, height);
        command = SystemCommand::Minimise;
    } else if (state == FrameState::Maximised) {
        constexpr int kBeyondArea = 1;
        // The frame reaches one pixel past the area on each side: an area from 0,0 to 640,480
        // gives a frame from -1,-1 to 641,481.
        target = area.inset(-kBeyondArea, -kBeyondArea);
        command = SystemCommand::Maximise;
    }
    // setFrame() would post a Sized without the command, and a Moved as well.
    applyFrame(id, target, false);
    const ScreenRect client = window->client();
    post({.kind = MessageKind::Sized,
          .window = id,
          .value = static_cast<uint32_t>(command),
          .point = {client.width(), client.height()},
          .time = now()});
}

WindowManager::FrameState WindowManager::frameState(WindowId id) const {
    const Window* window = find(id);
    return window ? window->state : FrameState::Normal;
}

ScreenRect WindowManager::normalFrame(WindowId id) const {
    const Window* window = find(id);
    return window ? window->normalFrame : ScreenRect{};
}

void WindowManager::setCaptionActive(WindowId id, bool active) {
    Window* window = findMutable(id);
    // An unchanged state ends here, which spares drawing the frame again.
    if (!window || window->captionActive == active) return;
    window->captionActive = active;
    window->captionDirty = true;
    damageScreen(id, window->frame);
}

bool WindowManager::isCaptionActive(WindowId id) const {
    const Window* window = find(id);
    return window && window->captionActive;
}

// The counterpart of frameFromClient(): with borders of 4, 22, 4 and 4, a frame 0,0,100,80 has the
// client area 4,22,96,76, and the other call leads back. Nothing is limited here, so a frame
// smaller than its borders gives an inverted rectangle.
ScreenRect WindowManager::clientFromFrame(const WindowStyle& style, const ScreenRect& frame) {
    const FrameInsets insets = frameInsetsOf(style);
    return {frame.left + insets.left, frame.top + insets.top, frame.right - insets.right, frame.bottom - insets.bottom};
}

ScreenRect WindowManager::frameFromClient(const WindowStyle& style, const ScreenRect& client) {
    const FrameInsets insets = frameInsetsOf(style);
    return {client.left - insets.left, client.top - insets.top, client.right + insets.right,
            client.bottom + insets.bottom};
}

// --- z-order ---

void WindowManager::raise(WindowId id) {
    auto it = std::find(m_order.begin(), m_order.end(), id);
    // An unknown window and one already on top are left alone, without any damage.
    if (it == m_order.end() || it == m_order.begin()) return;
    m_order.erase(it);
    m_order.insert(m_order.begin(), id);
    if (isVisible(id)) damageScreen(frameRect(id));
}

void WindowManager::lower(WindowId id) {
    auto it = std::find(m_order.begin(), m_order.end(), id);
    if (it == m_order.end() || it + 1 == m_order.end()) return;
    m_order.erase(it);
    m_order.push_back(id);
    // The frame's whole place is marked, as the windows that were under it now show there.
    if (isVisible(id)) damageScreen(frameRect(id));
}

void WindowManager::placeBelow(WindowId id, WindowId above) {
    if (id == above || !exists(id)) return;
    auto target = std::find(m_order.begin(), m_order.end(), above);
    // Without a window to go below, this one goes to the top.
    if (target == m_order.end()) return raise(id);
    // It is already in its place directly below.
    if (target + 1 != m_order.end() && *(target + 1) == id) return;
    std::erase(m_order, id);
    // Erasing shifts the entries and makes the earlier position invalid, so it is looked up again.
    target = std::find(m_order.begin(), m_order.end(), above);
    m_order.insert(target + 1, id);
    if (isVisible(id)) damageScreen(frameRect(id));
}

WindowId WindowManager::windowBelow(WindowId id) const {
    auto it = std::find(m_order.begin(), m_order.end(), id);
    // 0 means that nothing lies below, or that the id is unknown.
    if (it == m_order.end() || it + 1 == m_order.end()) return 0;
    return *(it + 1);
}

std::pair<WindowId, HitCode> WindowManager::hitTest(ScreenPoint point) const {
    // The windows show only inside the main client area; a point outside it (on the client edge) is the main
    // window's own, even where a window's frame reaches under it.
    if (!mainClient().contains(point)) return {kMainWindow, HitCode::Nowhere};
    for (WindowId id : m_order) {
        const Window* window = find(id);
        // The topmost visible window whose frame holds the point takes it; the ones below are not
        // asked.
        if (!window->visible || !window->frame.contains(point)) continue;
        const FrameLayout layout(window->style, window->frame.width(), window->frame.height());
        return {id, layout.hitTest(point - window->frame.topLeft(), window->style.sizable)};
    }
    return {kMainWindow, mainClient().contains(point) ? HitCode::Client : HitCode::Nowhere};
}

// What is left of a window's frame once the main area's bounds and the frames above it are cut
// away. A frame from x 0 to 100 under one of the same height from 60 to 160 keeps 0 to 60.
RectList WindowManager::visibleRegion(WindowId id) const {
    const Window* window = find(id);
    if (!window || !window->visible) return {};
    RectList region(window->frame.intersected(mainClient()));
    for (WindowId above : m_order) {
        // The order runs from top to bottom, so from here on only the window itself and those
        // under it follow.
        if (above == id) break;
        const Window* other = find(above);
        if (other->visible) region.subtract(other->frame);
    }
    return region;
}

// --- drawing and damage ---

Image* WindowManager::image(WindowId id) {
    // Drawing into this image does not show by itself; imageChanged() has to mark the place. The
    // pointer is good until the window is destroyed.
    Window* window = findMutable(id);
    return window ? &window->image : nullptr;
}

void WindowManager::invalidate(WindowId id, const ScreenRect& rect) {
    Window* window = findMutable(id);
    if (!window) return;
    const ScreenRect client = window->clientInImage();
    // The rectangle is in client coordinates and is cut to the client area, so damage never covers
    // the frame.
    window->damage.add(rect.intersected({0, 0, client.width(), client.height()}));
    m_paintsMayWait = true;
}

void WindowManager::invalidate(WindowId id, const RectList& area) {
    for (const ScreenRect& r : area.rects()) invalidate(id, r);
}

void WindowManager::invalidateAll(WindowId id) {
    // A rectangle of 32768 a side, which invalidate() cuts down to the client area.
    invalidate(id, ScreenRect{0, 0, 1 << 15, 1 << 15});
}

void WindowManager::validate(WindowId id, const ScreenRect& rect) {
    // Only damage still waiting is taken away; an area already handed out for painting stays.
    if (Window* window = findMutable(id)) window->damage.subtract(rect);
}

const RectList& WindowManager::damage(WindowId id) const {
    // An unknown window gets an empty list that lives on, so the reference stays good.
    static const RectList none;
    const Window* window = find(id);
    return window ? window->damage : none;
}

const RectList& WindowManager::paintArea(WindowId id) const {
    static const RectList none;
    const Window* window = find(id);
    return window ? window->painting : none;
}

void WindowManager::imageChanged(WindowId id, const ScreenRect& rect) {
    const Window* window = find(id);
    if (!window) return;
    const ScreenRect client = window->client();
    // The rectangle moves from client to main coordinates, and only the part not covered by other
    // windows is marked.
    damageScreen(id, rect.translated(client.topLeft()).intersected(client));
}

void WindowManager::scroll(WindowId id, const ScreenRect& area, int dx, int dy) {
    Window* window = findMutable(id);
    if (!window) return;
    const ScreenRect client = window->clientInImage();
    // Scrolling takes place only within the client area, even if the caller's area reaches beyond
    // it.
    const ScreenRect inClient = area.intersected({0, 0, client.width(), client.height()});
    if (inClient.isEmpty()) return;
    // The pixels move in the window's own image, so a window lying over it leaves no gap in what
    // is scrolled.
    scrollRect(window->image, inClient.translated(client.topLeft()), dx, dy);
    // Damage inside the area travels with the pixels; what comes into view is new damage.
    RectList moved = window->damage.within(inClient);
    // The old damage has to go before the moved part is added, or the places it came from would be
    // painted for nothing.
    window->damage.subtract(inClient);
    moved.translate(dx, dy);
    // Damage that was moved out of the area is dropped along with its pixels.
    moved.intersect(inClient);
    RectList exposed(inClient);
    // What the moved area no longer covers: 0 to 100 shifted by -10 leaves 90 to 100 to be
    // painted.
    exposed.subtract(inClient.translated(dx, dy));
    window->damage.add(moved);
    window->damage.add(exposed);
    m_paintsMayWait = true;
    // The whole area is marked for the screen, since all its pixels may have changed; the Paint
    // covers only the damaged part.
    imageChanged(id, inClient);
}

void WindowManager::damageScreen(const ScreenRect& rect) {
    // Marks the place whichever window shows there, as needed when a frame appears, goes or moves.
    // The other form marks only what can be seen of one window.
    m_screenDamage.add(rect.intersected(mainClient()));
}

void WindowManager::damageScreen(WindowId id, const ScreenRect& rectInMain) {
    RectList visible = visibleRegion(id);
    visible.intersect(rectInMain);
    m_screenDamage.add(visible);
}

void WindowManager::drawFrame(Window& window) {
    // The button of the present state is drawn as the one that restores.
    const RestoreButton restore = window.state == FrameState::Maximised   ? RestoreButton::Maximise
                                  : window.state == FrameState::Minimised ? RestoreButton::Minimise
                                                                          : RestoreButton::None;
    paintFrame(window.image, window.style, window.captionActive, restore);
    const FrameLayout layout(window.style, window.frame.width(), window.frame.height());
    if (m_captionPainter && !layout.caption.isEmpty() && !window.captionText.empty()) {
        // The text ends at the leftmost of these buttons. A missing one counts as the caption's
        // right end and so cannot win: with the end at 300, close at 280, minimise at 248 and no
        // help, it ends at 248.
        const int buttons =
            std::min({layout.closeButton.isEmpty() ? layout.caption.right : layout.closeButton.left,
                      layout.minimiseButton.isEmpty() ? layout.caption.right : layout.minimiseButton.left,
                      layout.helpButton.isEmpty() ? layout.caption.right : layout.helpButton.left});
        constexpr int kTitleIndent = 3;
        // The text starts after the system menu box, or a little inside the caption if there is
        // none.
        const int left =
            layout.systemMenuBox.isEmpty() ? layout.caption.left + kTitleIndent : layout.systemMenuBox.right;
        const ScreenRect area{left, layout.caption.top, buttons, layout.caption.bottom};
        const CaptionStyle style = window.style.customFrame   ? CaptionStyle::Custom
                                   : window.style.toolCaption ? CaptionStyle::Tool
                                                              : CaptionStyle::Window;
        m_captionPainter->drawCaptionText(
            window.image, area, window.captionText,
            window.captionActive ? FrameColours::kCaptionText : FrameColours::kInactiveCaptionText, style);
    }
    window.captionDirty = false;
}

void WindowManager::updateScreen() {
    // Frames are drawn before composing, because compose() copies the finished images.
    for (const auto& window : m_windows)
        if (window->captionDirty) drawFrame(*window);
    // Kept because the damage is cleared before presenting, while the list of what changed is
    // still needed.
    m_lastComposed = m_screenDamage;
    for (const ScreenRect& r : m_screenDamage.rects()) compose(r);
    m_screenDamage.clear();
    RectList shown = paintFrameParts();
    const ScreenPoint origin = mainClientOrigin();
    // These rectangles are relative to the windows' area and have to be shifted by its origin; the
    // frame parts already are in the main image's coordinates.
    for (const ScreenRect& r : m_lastComposed.rects()) shown.add(r.translated(origin.x, origin.y));
    if (m_link && !shown.isEmpty()) m_link->present(m_main, shown);
}

ScreenRect WindowManager::shownPart(const Window& window) {
    const ScreenRect& frame = window.frame;
    // A window covers the workspace only where its image has pixels, so a frame larger than its
    // image leaves the rest to the workspace colour.
    return ScreenRect::ofSize(frame.left, frame.top, window.image.width(), window.image.height()).intersected(frame);
}

void WindowManager::compose(const ScreenRect& area) {
    const ScreenPoint origin = mainClientOrigin();
    // Windows are opaque: the workspace shows only where none lies.
    RectList workspace(area);
    for (const WindowId id : m_order)
        if (const Window* window = find(id); window->visible) workspace.subtract(shownPart(*window));
    for (const ScreenRect& r : workspace.rects()) fillRect(m_main, r.translated(origin.x, origin.y), m_workspaceColour);
    // From the bottom up, so that upper windows overwrite those below.
    for (auto it = m_order.rbegin(); it != m_order.rend(); ++it) {
        const Window* window = find(*it);
        if (!window->visible) continue;
        const ScreenRect part = window->frame.intersected(area);
        if (part.isEmpty()) continue;
        // The source is relative to the window's image: for a window at 50,40, a part that starts
        // at 60,45 is read from 10,5.
        copyRect(m_main, window->image, part.translated(-window->frame.left, -window->frame.top),
                 part.topLeft() + origin);
    }
    // The caret comes after all windows, since it inverts what they have left in the main image.
    drawCaretOn(area);
}

// --- caret ---

ScreenRect WindowManager::caretRect() const {
    return ScreenRect::ofSize(m_caret.position.x, m_caret.position.y, m_caret.width, m_caret.height);
}

void WindowManager::drawCaretOn(const ScreenRect& area) {
    if (!isCaretShown() || !m_caret.blinkOn) return;
    const Window* owner = find(m_caret.owner);
    if (!owner) return;
    const ScreenRect client = owner->client();
    // The caret shows only where its owner does. Keeping to the composed area matters as well:
    // inverting a pixel that was not just drawn again would wipe the caret out there.
    RectList shown = visibleRegion(m_caret.owner);
    shown.intersect(caretRect().translated(client.topLeft()).intersected(client).intersected(area));
    const ScreenPoint origin = mainClientOrigin();
    for (const ScreenRect& r : shown.rects()) invertRect(m_main, r.translated(origin.x, origin.y));
}

void WindowManager::blinkCaret() {
    // Nothing happens before the set time, so calling this on each look for messages does no harm.
    if (!isCaretShown() || now() < m_caret.nextBlink) return;
    m_caret.blinkOn = !m_caret.blinkOn;
    m_caret.nextBlink = now() + kCaretBlinkTime;
    damageCaret();
}

void WindowManager::caretChanged() {
    // Whatever moves or shows the caret starts its blink afresh, visible.
    m_caret.blinkOn = true;
    m_caret.nextBlink = now() + kCaretBlinkTime;
    // This only marks the caret's place as it is now, so whoever moves the caret calls it both
    // before and after the change.
    damageCaret();
}

void WindowManager::damageCaret() {
    const Window* owner = find(m_caret.owner);
    // The caret's position is relative to its owner's client area and is shifted to the main
    // window's area here.
    if (owner) damageScreen(m_caret.owner, caretRect().translated(owner->client().topLeft()));
}

void WindowManager::createCaret(WindowId id, int width, int height) {
    // There is one caret for all windows; a new one removes the old, even if the new owner does
    // not exist.
    destroyCaret();
    if (!exists(id)) return;
    // The hide count starts at 1, so the caret stays hidden until the first showCaret().
    m_caret = {id, width, height, {}, 1};
}

void WindowManager::destroyCaret() {
    // The place is marked while m_caret still knows it; afterwards the picture under the caret
    // could not be found again.
    if (isCaretShown()) caretChanged();
    m_caret = {};
}

void WindowManager::setCaretPosition(ScreenPoint position) {
    if (m_caret.owner == 0 || m_caret.position == position) return;
    // The first call marks the place the caret leaves, the second the one it comes to.
    if (isCaretShown()) caretChanged();
    m_caret.position = position;
    if (isCaretShown()) caretChanged();
}

void WindowManager::showCaret(WindowId id) {
    // Id 0 stands for whichever window owns the caret. A count already at 0 stays there, so extra
    // calls cannot make up for later hides.
    if (m_caret.owner == 0 || (id != 0 && id != m_caret.owner) || m_caret.hideCount == 0) return;
    // Hides add up: after two calls of hideCaret(), only the second showCaret() brings the caret
    // back.
    if (--m_caret.hideCount == 0) caretChanged();
}

void WindowManager::hideCaret(WindowId id) {
    if (m_caret.owner == 0 || (id != 0 && id != m_caret.owner)) return;
    // Only the first hide changes what can be seen; further ones just count.
    if (m_caret.hideCount++ == 0) caretChanged();
}

}  // namespace pardo
