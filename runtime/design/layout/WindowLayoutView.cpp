/*
 * Lets a window class be designed in a view whose own window can stand in for the designed one.
 * While m_sizeBoxNeedsZoom is set, the view's window takes the class's bounds, scroll bars and
 * sample bars, and resizing it writes the bounds back to the class; otherwise it has a fixed place
 * and the bounds are drawn inside it as a frame. Placing and storing are inverse calculations that
 * both count the rulers and the bars shown at that moment. So bounds are stored before the bars
 * change, and the window is placed after. Commands from menus, the method editor and the event
 * queue arrive as numbers and are carried out here or by LayoutView.
 */
#include "runtime/design/layout/WindowLayoutView.h"

#include <algorithm>
#include <utility>

#include "runtime/design/layout/LayoutViewParts.h"
#include "runtime/design/layout/RenumberFieldsWindow.h"
#include "runtime/design/layout/WindowClassPropertiesWindow.h"
#include "runtime/design/layout/WindowDesignLinks.h"
#include "runtime/design/layout/WindowPropertiesWindow.h"
#include "runtime/desktop/app/SystemMetrics.h"
#include "runtime/desktop/drawing/NativeDrawing.h"
#include "runtime/desktop/drawing/Patterns.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/desktop/windows/WindowManager.h"
#include "runtime/fieldkinds/MenuBarField.h"
#include "runtime/fieldkinds/StatusBarField.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/library/Library.h"
#include "runtime/library/views/ClassOpeners.h"
#include "runtime/library/views/ClassOperations.h"
#include "runtime/shell/app/Alerts.h"
#include "runtime/shell/events/EventQueue.h"
#include "runtime/shell/events/ObjectCallEvent.h"
#include "runtime/shell/objects/WindowBands.h"
#include "runtime/shell/painting/DrawingPass.h"
#include "runtime/shell/toolbars/ToolbarBand.h"
#include "runtime/shell/toolbars/ToolbarHost.h"
#include "runtime/widgets/scrolling/ScrollBar.h"
#include "runtime/windows/WindowInstance.h"

namespace pardo {
namespace {

constexpr TextId kWindowViewTitle{4000};
constexpr int32_t kRevertQuestion = 4002;
/// The designed window's bounds are drawn with the light grey pen.
constexpr PenSpec kFramePen{.style = static_cast<int16_t>(LineStyle::LightGrey)};
/// The designed window's size box is light grey while bit 6 of the class's option column is set.
constexpr int32_t kGreySizeBoxBit = 1 << 6;
constexpr ColourValue kGreySizeBoxColour = 0xC0C0C0;

/// The spacing of a stored grid that the class does not hold.
constexpr int16_t kDefaultSpacing = 16;
/// The designed window's place when the class has no bounds, and the view's own outside real-frame mode.
constexpr ScreenRect kDefaultPlace{40, 30, 40 + 445, 30 + 160};
constexpr ScreenRect kOwnPlace{58, 40, 600, 140};

// The numbers are those left after kCommandBase is taken off. kScrollRange is no case of
// runCommand: itemsReach posts it, and doCommand takes it because it carries two values.
enum WindowViewCommand : int32_t {
    kTryWindow = 1,
    kSave = 2,
    kRevert = 3,
    kToFront = 4,
    kOpenMethods = 6,
    kWindowPalettesToFront = 7,
    kClassProperties = 8,
    kRenumberFields = 9,
    kPrintFields = 10,
    kPrintFieldsAndMethods = 11,
    kShowNumbers = 13,
    kOutlines = 14,
    kRealFrame = 15,
    kWindowColours = 19,
    kScrollRange = 99,
};

/// The scroll range reaches this far past the items, from their reach rounded down to a multiple of 16.
constexpr int kScrollSlack = 192;
constexpr int kScrollRounding = 16;
/// Patterns from 15 on mean none.
constexpr int kNoPattern = 15;
constexpr int kPatternAttribute = 3;

}  // namespace

WindowLayoutView::WindowLayoutView(Library& library, ClassNumber number)
    : LayoutView(kWindowViewKind, false, library, number) {
    loadSettings();
    setAllSelected(false);
}

WindowLayoutView::~WindowLayoutView() = default;

// Null when no view of this kind is open for the class.
WindowLayoutView* WindowLayoutView::findFor(const Library& library, ClassNumber number) {
    return dynamic_cast<WindowLayoutView*>(findView(library, number, kWindowViewKind));
}

// An open view is shown again instead of making a second one for the same class. Otherwise the
// view's ownership passes to its window, and the reference taken before the move still reaches the
// object.
int16_t openWindowLayout(Library& library, ClassNumber number, int item) {
    if (LayoutView::refusesProtectedClass(library, number)) return class_operation_error::kShown;
    if (LayoutView::showOpenView(library, number, LayoutView::kWindowViewKind, item)) return 0;
    auto view = std::make_unique<WindowLayoutView>(library, number);
    WindowLayoutView& made = *view;
    // This first place cannot count the class's bars, which are attached only after the window
    // exists. That is why the window is placed once more at the end.
    const ScreenRect client = view->windowPlace();
    WindowLayoutView::openWindowOf(std::move(view), client, kWindowViewTitle, item);
    made.showWindowParts();
    made.placeWindow();
    return 0;
}

namespace {

/// The class's bounds count their top from the top of the main window's work area: its client area less the docked
/// toolbars.
int workAreaTop() {
    return windowSystemHooks().freeClientArea(windowManager().mainClient()).top;
}

}  // namespace

// The client area is the designed window's size plus the rulers and the bars. With the main client
// area starting at 8, bounds from 40 to 440 and no rulers or bars, the window reaches from 48 to
// 448. A change here must be matched in storeClientBounds, which takes the same amounts off again.
ScreenRect WindowLayoutView::windowPlace() {
    if (!m_sizeBoxNeedsZoom) return kOwnPlace;
    const ItemList::Bounds bounds = items().getClassBounds();
    const ScreenRect main = windowManager().mainClient();
    // The rulers lie inside the view's client area, beside the designed window's, and so do the window's bars.
    const int rulers = rulersShown() ? kRulerThickness : 0;
    const ScreenPoint room = windowPartsRoom();
    // Empty or reversed bounds count as none.
    if (bounds.right <= bounds.left || bounds.bottom <= bounds.top) {
        // Clear of the docked toolbars, as a window of the class opens.
        const ScreenRect work = windowSystemHooks().freeClientArea(main);
        // With a toolbar 28 pixels high docked at the top, the default top moves from 30 to 58.
        const ScreenRect place = kDefaultPlace.translated(work.left - main.left, work.top - main.top);
        return {place.left, place.top, place.right + rulers + room.x, place.bottom + rulers + room.y};
    }
    const int left = main.left + bounds.left;
    // The left edge counts from the main client area, but the top from below the docked toolbars.
    const int top = workAreaTop() + bounds.top;
    return {left, top, left + (bounds.right - bounds.left) + rulers + room.x,
            top + (bounds.bottom - bounds.top) + rulers + room.y};
}

// Measures the bars that are attached now, not those that the class asks for. The answer changes
// as soon as showWindowParts has run.
ScreenPoint WindowLayoutView::windowPartsRoom() {
    using Band = WindowBands::Band;
    // Each scroll bar takes its width less the pixel that it shares with the frame, as in the running window.
    constexpr int kBarRoom = ScrollBar::kThickness - 1;
    ScreenPoint room;
    if (const PaneScrollBars* bars = scrollBars()) {
        // The bar asked for with true takes width, the other takes height.
        if (bars->hasBar(true)) room.x += kBarRoom;
        if (bars->hasBar(false)) room.y += kBarRoom;
    }
    if (bandsIfAny() == nullptr) return room;
    const WindowBands& parts = *bandsIfAny();
    room.y += parts.height(Band::MenuBar) + parts.height(Band::StatusBar);
    // The toolbar's height is its thickness at whichever edge it stands, so at the left or right
    // it takes width instead.
    const bool side =
        parts.edge(Band::Toolbar) == WindowBands::Edge::Left || parts.edge(Band::Toolbar) == WindowBands::Edge::Right;
    (side ? room.x : room.y) += parts.height(Band::Toolbar);
    return room;
}

// Changes the room that the bars take, so the callers follow it with placeWindow to keep the
// designed window's size.
void WindowLayoutView::showWindowParts() {
    attachWindowPartSamples();
    refreshScrollBars();
}

LayoutView::ScrollBarChoice WindowLayoutView::scrollBarsWanted() {
    if (!m_sizeBoxNeedsZoom) return {};
    ItemList list = items();
    const WindowClassOptions options = WindowClassOptions::of(list);
    return {options.horizontalScrollBar, options.verticalScrollBar};
}

// Clears the old samples before adding new ones, so that a bar the class no longer has goes away.
// The test of the mode comes after the clearing for the same reason: leaving real-frame mode must
// remove the bars as well.
void WindowLayoutView::attachWindowPartSamples() {
    using Band = WindowBands::Band;
    if (const WindowBands* shown = bandsIfAny())
        for (const Band band : {Band::MenuBar, Band::StatusBar, Band::Toolbar})
            if (shown->object(band) != nullptr) bands().set(band, nullptr, 0);
    if (!m_sizeBoxNeedsZoom) return;
    WindowBands& parts = bands();
    ItemList list = items();
    const WindowClassOptions options = WindowClassOptions::of(list);
    if (options.menuBar) {
        auto bar = std::make_unique<WindowMenuBar>(ScreenRect{});
        // The sample only shows what the bar looks like and the room it takes, so it is disabled.
        bar->setDisabled(true);
        parts.set(Band::MenuBar, std::move(bar), screenMetrics().menuBarHeight);
    }
    if (options.statusBar) {
        NativeDrawing measure;
        // The status line is as high as the view's font with the margin that WindowInstance names
        // for it.
        parts.set(Band::StatusBar, std::make_unique<StatusBarField>(ScreenRect{}),
                  measure.fontHeight(attributes().font) + WindowInstance::kStatusBandMargin);
    }
    // Also keeps the index into kEdges below from becoming -1.
    if (options.toolbarLevel == 0) return;
    const auto position = static_cast<ToolbarPosition>(options.toolbarLevel);
    std::unique_ptr<ToolbarBand> band =
        ToolbarBand::ofClass(library(), classNumber(), position, options.largeToolbarButtons);
    if (band == nullptr) return;
    // In the order of the levels 1 to 4: level 3 takes entry 2, the left edge.
    constexpr WindowBands::Edge kEdges[] = {WindowBands::Edge::Top, WindowBands::Edge::Bottom, WindowBands::Edge::Left,
                                            WindowBands::Edge::Right};
    // Read before the call that moves the band away: the order in which a call's arguments are
    // evaluated is not fixed, so asking there could reach an emptied pointer.
    const int size = band->bandSize();
    band->setDisabled(true);
    parts.set(Band::Toolbar, std::move(band), size, kEdges[options.toolbarLevel - 1]);
}

void WindowLayoutView::placeWindow() {
    if (NativeWindow* native = nativeWindow()) native->moveClient(windowPlace());
    invalidate();
}

// Does nothing outside real-frame mode, where the view's window says nothing about the class.
// m_zoomedBoundsKept remembers that the window was found maximised: the first call then stores its
// normal place and later calls store nothing. The first call after it is restored clears the flag
// and places the window from the class instead of reading it. The flag is already clear when the
// window moves, so a resize caused by the move does not place it again.
void WindowLayoutView::storeBounds() {
    NativeWindow* native = nativeWindow();
    if (!m_sizeBoxNeedsZoom || native == nullptr) return;
    if (native->isZoomed()) {
        // Maximised, the view's window is no longer the designed one: the class keeps the window as it was, and its
        // size box changes it from there.
        if (!std::exchange(m_zoomedBoundsKept, true))
            storeClientBounds(native->clientFromFrame(native->getNormalRect()));
        return;
    }
    // Restored, the window takes the bounds that the size box may have given the class meanwhile.
    if (std::exchange(m_zoomedBoundsKept, false)) return placeWindow();
    storeClientBounds(windowManager().clientRect(native->handle()));
}

// Turns a client area back into class bounds, the reverse of windowPlace. It needs a native
// window, which storeBounds has checked.
void WindowLayoutView::storeClientBounds(const ScreenRect& client) {
    NativeWindow* native = nativeWindow();
    const ScreenRect main = windowManager().mainClient();
    const int left = client.left - main.left;
    const int top = client.top - workAreaTop();
    const int rulers = rulersShown() ? kRulerThickness : 0;
    const ScreenPoint room = windowPartsRoom();
    // Packs two coordinates into one number, the first in the low half: top 30 and left 40 give
    // 0x0028001E. The casts to 16 bits keep a negative coordinate from spilling its sign into the
    // other half.
    const auto pair = [](int low, int high) {
        return static_cast<uint32_t>(static_cast<uint16_t>(low)) | static_cast<uint32_t>(static_cast<uint16_t>(high))
                                                                       << 16;
    };
    ItemList list = items();
    // Read before the new bounds are set, since the floating items move by the difference.
    const ItemList::Bounds before = list.getClassBounds();
    const int width = client.width() - rulers - room.x, height = client.height() - rulers - room.y;
    list.setClassBounds(pair(top, left), pair(top + height, left + width));
    // The fields that float with the window's edges follow a change of its size, as they do in the open window.
    const int wasWide = before.right - before.left, wasHigh = before.bottom - before.top;
    // Items move only when there was a real size to compare with and the window is visible, so
    // placing a window that is not yet shown leaves them alone. Growing from 445 to 500 wide
    // passes 55 across.
    if (wasWide > 0 && wasHigh > 0 && native->isVisible() && (width != wasWide || height != wasHigh))
        moveFloatingItems(width - wasWide, height - wasHigh);
}

// The bounds are read from the native window, not from the two arguments, so the rulers and bars
// are taken off in one place.
void WindowLayoutView::resize(int width, int height) {
    WindowObject::resize(width, height);
    storeBounds();
}

void WindowLayoutView::loadSettings() {
    loadGridSettings(kDefaultSpacing, kDefaultSpacing);
    regionsChanged();
}

void WindowLayoutView::notify(int32_t code, int32_t a, int32_t b) {
    constexpr int32_t kRegionsAgain = 31;
    // The number that the class properties window sends when frame or bars have changed.
    constexpr int32_t kWindowPartsAgain = 39;
    if (code == kRegionsAgain) {
        rebuildRegions();
        invalidate();
    }
    if (code == kWindowPartsAgain) {
        // Must come before the bars change: the window still has the old ones, and their room is
        // what has to be taken off. With the new bars attached first, the designed size would come
        // out wrong by the difference.
        storeBounds();
        showWindowParts();
        placeWindow();
    }
    // Both codes handled above go on to the base as well.
    LayoutView::notify(code, a, b);
}

void WindowLayoutView::storeSettings(bool write) {
    storeGridSettings();
    storeBounds();
    LayoutView::storeSettings(write);
}

// Takes a command with or without kCommandBase. Cases that break end in a repaint and a refresh of
// the menus; those that return do neither here.
void WindowLayoutView::runCommand(int32_t command) {
    if (command > kCommandBase) command -= kCommandBase;
    switch (command) {
        case kTryWindow: runClassOperation(class_operation::kOpenInstance); return;
        case kSave: storeSettings(true); return;
        case kRevert:
            if (askYesNo(kRevertQuestion)) revert();
            return;
        case kToFront:
            if (nativeWindow() != nullptr) nativeWindow()->bringToFront(true);
            return;
        case kOpenMethods: openMethods(); return;
        case kWindowPalettesToFront: bringPalettesToFront(); return;
        case kClassProperties:
            setCurrentItem(0, false);
            // The class gets the view's present grid and bounds before its properties are opened,
            // so they do not start from older ones.
            storeSettings(false);
            beginChange();
            (void)openClassProperties(*this);
            return;
        case kRenumberFields:
            setCurrentItem(0, false);
            if (const int16_t error = openRenumberFields(*this); error != 0) alertMessage(error);
            return;
        case kPrintFields:
        case kPrintFieldsAndMethods: printFieldListing(command == kPrintFieldsAndMethods); return;
        // m_repaintAfterDelete is the flag behind the menu's check for item numbers, as
        // refreshOptionChecks shows.
        case kShowNumbers: m_repaintAfterDelete = !m_repaintAfterDelete; break;
        case kOutlines: toggleViewOption(); break;
        case kRealFrame:
            // Before the switch, since storeBounds works only while the mode is on. Leaving the
            // mode thus saves the last bounds; entering it stores nothing and takes the class's
            // bounds when the window is placed.
            storeBounds();
            m_sizeBoxNeedsZoom = !m_sizeBoxNeedsZoom;
            showWindowParts();
            placeWindow();
            break;
        case kWindowColours:
            setCurrentItem(0, false);
            beginChange();
            takeWindowColours();
            break;
        default: LayoutView::runCommand(command); return;
    }
    invalidate();
    refreshMenus();
}

void WindowLayoutView::doCommand(int32_t command, int32_t first, int32_t second) {
    // Only the scroll range needs both values, which runCommand has no way to take.
    if (command == kCommandBase + kScrollRange) return setScrollRange(0, 0, first, second);
    LayoutView::doCommand(command, first, second);
}

void WindowLayoutView::itemsReach(Point16 reach) {
    // A reach of 100 is rounded down to 96 and gives 288, and so does 111; 112 gives 304. The
    // steps of 16 keep small moves of an item from changing the range each time.
    const auto wanted = [](int edge) { return edge / kScrollRounding * kScrollRounding + kScrollSlack; };
    const int32_t across = wanted(reach.x), down = wanted(reach.y);
    const ScrollSettings& now = scrollSettings();
    // The range never changes while the view paints: the change comes as a command after it.
    if (now.maxX == across && now.maxY == down) return;
    mainEventQueue().postBack(std::make_unique<ObjectCallEvent>(*this, kCommandBase + kScrollRange, across, down));
}

// Copies the view's current colours and pattern to the class. When both colours are 0, both are
// stored as 0 and the pattern is dropped; when only the background is 0, white is stored for it.
void WindowLayoutView::takeWindowColours() {
    const uint32_t fore = appearance(layout_view::kColourAttribute).payload();
    const uint32_t back = appearance(layout_view::kBackgroundAttribute).payload();
    int pattern = static_cast<int>(appearance(kPatternAttribute).payload());
    ItemList list = items();
    if (fore == 0 && back == 0) {
        list.setClassColour(0, false, false);
        list.setClassColour(0, false, true);
        pattern = 0;
    } else {
        list.setClassColour(static_cast<int32_t>(fore), false, false);
        if (back == 0)
            list.setClassColour(kWhiteColour, true, true);
        else
            list.setClassColour(static_cast<int32_t>(back), false, true);
    }
    // A pattern of 15 or more is stored as 0.
    list.setClassWord13(static_cast<int16_t>(pattern >= kNoPattern ? 0 : pattern));
    invalidate();
}

void WindowLayoutView::openMethods() {
    setCurrentItem(0, false);
    constexpr int kMethodEditorCode = 200;
    ItemList list = items();
    // A single selected field opens at its own method; anything else at the class's.
    const int method = singleSelected(list) && list.isForegroundKind() ? list.currentItem() : 0;
    (void)openClassByCode(ref(), kMethodEditorCode, method);
}

void WindowLayoutView::refreshOptionChecks() {
    LayoutView::refreshOptionChecks();
    MenuRef shown = menus().options;
    shown.checkItem(menuCommand(kShowNumbers), m_repaintAfterDelete);
    shown.checkItem(menuCommand(kOutlines), viewOption());
    shown.checkItem(menuCommand(kRealFrame), m_sizeBoxNeedsZoom);
}

// Unlike the notice of changed parts, this stores no bounds first: that would write the window's
// present place over what the revert has brought back.
void WindowLayoutView::revert() {
    LayoutView::revert();
    showWindowParts();
    placeWindow();
}

void WindowLayoutView::paintSurface(NativeDrawing& drawing, ScreenPoint origin, const ScreenRect& clip) {
    // The designed window's own background, in its pattern, as the window shows it; white where it has none.
    ItemList list = items();
    const Rgb back = list.getClassColour(true);
    const Rgb fore = list.getClassColour(false);
    const int pattern = list.getClassWord13();
    // Without a background colour, or with the solid pattern, one colour covers the area, so it is
    // passed as both colours with pattern 0.
    if (back == AttrValue::kNoColour || pattern == static_cast<int>(BrushPattern::Solid)) {
        const ColourValue background = back == AttrValue::kNoColour ? kWhiteColour : static_cast<ColourValue>(back);
        drawing.fillRect(rect16(clip), background, background, 0, kCopyMode);
    } else {
        const ColourValue foreground = fore == AttrValue::kNoColour ? kDefaultColour : static_cast<ColourValue>(fore);
        drawing.fillRect(rect16(clip), foreground, static_cast<ColourValue>(back), pattern, kCopyMode);
    }
    // The grid comes last, or the background would cover its dots.
    if (grid().showGrid) paintGrid(drawing, origin, clip);
}

void WindowLayoutView::paintGrid(NativeDrawing& drawing, ScreenPoint origin, const ScreenRect& clip) const {
    // A spacing of 1 would fill the area: dots are at least 2 pixels apart.
    const int stepX = std::max<int>(grid().gridX, 2), stepY = std::max<int>(grid().gridY, 2);
    // Gives the last grid line at or before the clip's edge, so dots stay in step however little
    // is repainted. With origin 10, step 16 and a clip from 50, the offset 40 becomes 32 and
    // painting starts at 42. A clip that begins before the origin starts at the origin, so no dots
    // lie above or left of it.
    const auto firstAt = [](int from, int origin, int step) {
        const int offset = from - origin;
        return origin + (offset <= 0 ? 0 : offset / step * step);
    };
    for (int y = firstAt(clip.top, origin.y, stepY); y < clip.bottom; y += stepY)
        for (int x = firstAt(clip.left, origin.x, stepX); x < clip.right; x += stepX)
            drawing.fillRect(Rect16::of(x, y, x + 1, y + 1), kBlackColour, kBlackColour, 0, kCopyMode);
}

// No frame is needed while the view's window itself has the designed size. Maximised, it no longer
// does, so the frame is drawn even in real-frame mode.
std::optional<layout::ClassFrame> WindowLayoutView::designedFrame() {
    if (m_sizeBoxNeedsZoom && (nativeWindow() == nullptr || !nativeWindow()->isZoomed())) return std::nullopt;
    const ItemList::Bounds bounds = items().getClassBounds();
    // Only the size is passed on; paintClassFrame moves the rectangles to the origin.
    return layout::classFrameRects(bounds.right - bounds.left, bounds.bottom - bounds.top);
}

void WindowLayoutView::paintClassFrame(NativeDrawing& drawing, ScreenPoint origin) {
    std::optional<layout::ClassFrame> shown = designedFrame();
    if (!shown) return;
    layout::ClassFrame& frame = *shown;
    frame.frame.offset(origin.x, origin.y);
    frame.sizeBox.offset(origin.x, origin.y);
    drawing.drawRectangle(frame.frame, kLightGreyColour, kFramePen, kCopyMode);
    const bool grey = (items().getClassColumn(WindowClassOptions::kOptionColumn) & kGreySizeBoxBit) != 0;
    const ColourValue box = grey ? kGreySizeBoxColour : kBlackColour;
    drawing.fillRect(frame.sizeBox, box, box, 0, kCopyMode);
}

// The view is looked up a second time because opening returns only an error code. When opening is
// refused, the lookup still gives null and the command is dropped.
void runWindowDesignCommand(const ClassRef& ref, int32_t command) {
    if (ref.library == nullptr) return;
    WindowLayoutView* view = WindowLayoutView::findFor(*ref.library, ref.number);
    if (view == nullptr) {
        (void)openWindowLayout(*ref.library, ref.number, -1);
        view = WindowLayoutView::findFor(*ref.library, ref.number);
    }
    if (view != nullptr) view->runCommand(command);
}

void selectWindowDesignItem(const ClassRef& ref, int32_t item) {
    if (ref.library == nullptr) return;
    if (WindowLayoutView* view = WindowLayoutView::findFor(*ref.library, ref.number)) view->selectItemByNumber(item);
}

DesignPropertiesWindow* WindowLayoutView::makePropertiesWindow() {
    return keepPropertiesWindow(WindowPropertiesWindow::openFor(*this));
}

// Only turns the numbers on, where the menu command switches them. When they are already shown it
// leaves without a repaint.
void WindowLayoutView::showItemNumbers() {
    if (m_repaintAfterDelete) return;
    m_repaintAfterDelete = true;
    invalidate();
    refreshMenus();
}

// Opens the layout for the first window in the walk that is an instance of a window class, and
// returns that opening's result; 1 means that no such window was found.
int16_t designCurrentWindow() {
    constexpr int16_t kNoInstance = 1;
    NativeWindow* cursor = nullptr;
    while (nextWindow(cursor)) {
        if (cursor->windowId() != kInstanceWindowId) continue;
        // The window number alone does not prove the type, so a window whose object is no
        // ItemWindow is passed over.
        auto* instance = dynamic_cast<ItemWindow*>(cursor->windowObject());
        if (instance == nullptr) continue;
        return openWindowLayout(instance->library(), instance->classNumber(), -1);
    }
    return kNoInstance;
}

// Makes window layouts reachable by their open code. The opener returns nothing, so the error code
// is dropped, and a reference without a library is ignored.
void registerWindowLayoutOpening() {
    registerClassOpener(WindowLayoutView::kOpenCode, [](const ClassRef& ref, int position) {
        if (ref.library) (void)openWindowLayout(*ref.library, ref.number, position);
    });
}

}  // namespace pardo
