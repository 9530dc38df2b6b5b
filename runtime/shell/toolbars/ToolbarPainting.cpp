/*
 * Draws toolbars and the windows that hold them, and turns mouse events on such a window into
 * toolbar commands. A window's position decides what paint draws: a tooltip, a drop-down list, or
 * a dock or floating frame whose toolbars are painted one by one. Presses and moves are measured
 * against the same rectangles that painting uses, so what is drawn and what is hit must change
 * together. The work itself is mostly posted to the front of the main queue and comes back through
 * doCommand, which looks the toolbar up again by its number because it may be gone by then.
 */
#include "runtime/shell/toolbars/ToolbarPainting.h"

#include "runtime/desktop/drawing/Colours.h"
#include "runtime/desktop/drawing/FontSpec.h"
#include "runtime/desktop/drawing/NativeDrawing.h"
#include "runtime/desktop/windows/MessagePump.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/shell/events/AppEvent.h"
#include "runtime/shell/events/EventQueue.h"
#include "runtime/shell/events/ObjectCallEvent.h"
#include "runtime/shell/painting/DrawingPass.h"
#include "runtime/shell/toolbars/IconFile.h"
#include "runtime/shell/toolbars/RuntimeToolbars.h"
#include "runtime/shell/toolbars/ToolbarObjects.h"

namespace pardo {
namespace toolbar_colours {

// Colour references, red in the low byte.
constexpr ColourValue kToolbarFace = kToolbarFaceColour;
constexpr ColourValue kToolbarShadow = 0x808080;
constexpr ColourValue kToolbarHighlight = 0xFFFFFF;
constexpr ColourValue kDarkShadow = 0x404040;
/// The outer ring of the desktop's window frames.
constexpr ColourValue kFrameDarkShadow = systemColourValue(SystemColour::DarkShadow);
constexpr ColourValue kLight = systemColourValue(SystemColour::Light);
/// The old look's docks lie on a darker grey than their toolbars.
constexpr ColourValue kOldLookDockBack = 0x808080;
// Red and green are FF and blue is E1, which gives the tooltip its pale yellow.
constexpr ColourValue kInfoBack = 0xE1FFFF;
constexpr ColourValue kToolbarText = 0x000000;
// Blue sits in the high byte, so this is a dark blue; it also marks the current line of an open
// drop-down list.
constexpr ColourValue kCaption = 0x800000;
constexpr ColourValue kCaptionText = 0xFFFFFF;
constexpr ColourValue kComboBack = 0xFFFFFF;
constexpr ColourValue kDesignSelection = 0x0000FF;
constexpr int kToolbarFontRow = 1;
constexpr int kToolbarTextInset = 3;
// Measured from the combo box's right edge and including the 2 pixels left free there, so the
// arrow button itself is 14 wide.
constexpr int kArrowWidth = 16;
constexpr int kButtonInset = 2;
constexpr int kGripInset = 3;
constexpr int kGripGap = 4;
/// Where the icon of a large button begins, above its text.
constexpr int kLargeIconTop = 3;
/// The box that closes a floating frame lies this far within the caption's end; its cross this far within it.
constexpr int kCloseBoxInset = 2;
constexpr int kCloseCrossInset = 3;
/// The least room between a floating frame's title and its close box.
constexpr int kCaptionGap = 6;

}  // namespace toolbar_colours

using namespace toolbar_colours;

namespace {

void line(NativeDrawing& drawing, int x1, int y1, int x2, int y2, ColourValue colour) {
    drawing.drawLine(x1, y1, x2, y2, colour, PenSpec{}, 0);
}

/// One ring of lines along the rectangle's edges: `light` on the top and left, `dark` on the bottom and right.
void ring(NativeDrawing& drawing, const ScreenRect& rect, ColourValue light, ColourValue dark) {
    // The light lines stop one short, and the dark ones begin at the top right and bottom left
    // corners, so both corners come out dark. For a rectangle from 0 to 10 the last row and column
    // drawn are at 9, since right and bottom lie one past it.
    line(drawing, rect.left, rect.top, rect.right - 1, rect.top, light);
    line(drawing, rect.left, rect.top, rect.left, rect.bottom - 1, light);
    line(drawing, rect.left, rect.bottom - 1, rect.right, rect.bottom - 1, dark);
    line(drawing, rect.right - 1, rect.top, rect.right - 1, rect.bottom, dark);
}

/// Light on the top and left, dark on the bottom and right; turned round for a pressed face.
void edges(NativeDrawing& drawing, const ScreenRect& rect, bool sunken) {
    if (sunken) return ring(drawing, rect, kToolbarShadow, kToolbarHighlight);
    ring(drawing, rect, kToolbarHighlight, kToolbarShadow);
}

/// The grip of a toolbar: two raised lines a few pixels apart near its leading edge, across it.
void drawGrip(NativeDrawing& drawing, const ScreenRect& toolbar, bool vertical) {
    // On a horizontal toolbar at 0, 0 the two bars cover x 3 to 6 and 7 to 10, one pixel apart; on
    // a vertical one the same offsets count downwards from the top.
    for (const int offset : {kGripInset, kGripInset + kGripGap}) {
        const ScreenRect grip =
            vertical
                ? ScreenRect{toolbar.left + 2, toolbar.top + offset, toolbar.right - 2, toolbar.top + offset + 3}
                : ScreenRect{toolbar.left + offset, toolbar.top + 3, toolbar.left + offset + 3, toolbar.bottom - 3};
        edges(drawing, grip, false);
    }
}

// Centres across the width only; the text's top lies a fixed 3 pixels below the rectangle's. A 24
// wide text in a 40 wide face starts 8 in. A text wider than the rectangle gives a negative half
// and starts to the left of it, so a caller with little room shortens the text first, as
// paintButton does.
void centredText(NativeDrawing& drawing, const ScreenRect& rect, std::string_view text, ColourValue colour) {
    const int width = drawing.textWidth(text, toolbarFont(), 0);
    drawing.drawText(rect.left + (rect.width() - width) / 2, rect.top + kToolbarTextInset, text, toolbarFont(), 0,
                     colour);
}

}  // namespace

// Measuring and drawing both take the font from here, so computed widths fit the text that is
// drawn.
const FontSpec& toolbarFont() {
    return defaultFont(kToolbarFontRow);
}

namespace {

// `upright` tells that the toolbar is vertical, so its separator runs across it as a horizontal
// line. A shadow line with a highlight line one pixel further on looks engraved: in a space from 0
// to 8 they lie at 4 and 5.
void paintSeparator(NativeDrawing& drawing, const ScreenRect& at, bool upright) {
    const int middle = upright ? (at.top + at.bottom) / 2 : (at.left + at.right) / 2;
    if (upright) {
        line(drawing, at.left, middle, at.right, middle, kToolbarShadow);
        line(drawing, at.left, middle + 1, at.right, middle + 1, kToolbarHighlight);
    } else {
        line(drawing, middle, at.top, middle, at.bottom, kToolbarShadow);
        line(drawing, middle + 1, at.top, middle + 1, at.bottom, kToolbarHighlight);
    }
}

/// A combo box shows its current line's text, but none in design.
void paintCombo(NativeDrawing& drawing, const ScreenRect& at, const ToolbarCombo* combo) {
    // The field and its sunken edge come first, since the text and the arrow button are drawn over
    // them.
    drawing.fillRect(rect16(at), kComboBack, kComboBack, 0, 0);
    edges(drawing, at, true);
    if (combo) {
        // The text's room ends where the arrow button begins. The pass for it lasts until the end
        // of this block, so the arrow is drawn outside it.
        const ScreenRect face{at.left + kButtonInset, at.top, at.right - kArrowWidth, at.bottom};
        DrawingPass clipped(drawing, face);
        // Centres the text by height: 22 high with a 14 high font starts 4 down. A font higher
        // than the face would give a negative offset, so it starts at the top instead.
        const int y = face.top + std::max(0, (face.height() - drawing.fontHeight(toolbarFont())) / 2);
        drawing.drawText(face.left, y, combo->shownText(), toolbarFont(), 0, kToolbarText);
    }
    // In a combo box 100 wide and 22 high this is x 84 to 98 and y 2 to 20, which leaves the
    // sunken edge visible around it.
    const ScreenRect arrow{at.right - kArrowWidth, at.top + 2, at.right - 2, at.bottom - 2};
    drawing.fillRect(rect16(arrow), kToolbarFace, kToolbarFace, 0, 0);
    edges(drawing, arrow, false);
    centredText(drawing, arrow, "v", kToolbarText);
}

// Draws the edge, then either the icon or a text label. In design the button's state is ignored:
// it looks raised, not pressed and not disabled, whatever the control's flags say.
void paintButton(NativeDrawing& drawing, Toolbar& toolbar, int index, const ToolbarItem& item, const ScreenRect& at) {
    const bool design = toolbar.isDesign();
    // A plain push button has no lasting state, so it isn't asked whether it is checked and is not
    // drawn pressed here.
    const bool pressed = !design && item.kind != ToolbarItemKind::PushButton && toolbar.isChecked(index);
    // In the flat styles a button shows raised only while it is the hot control.
    if (pressed || !toolbar.look().isFlat() || design || toolbarManager().isHotControl(toolbar, index))
        edges(drawing, at, pressed);
    const bool disabled = !design && item.flag(ToolbarItemFlag::Disabled);
    const ColourValue ink = disabled ? kToolbarShadow : kToolbarText;
    // When no icon can be read the code goes on to the text label further down.
    if (auto icon = icon_file::readIcon(item.icon, icon_file::kSmallest)) {
        // A large button shows its text below the icon.
        const int side = icon->picture.width();
        const bool large = toolbar.items().largeButtons();
        // A small button centres its icon by height: a 16 pixel icon in a 24 high button starts 4
        // down.
        const int top = large ? at.top + kLargeIconTop : at.top + (at.height() - side) / 2;
        // The icon is moved away here, which is why its width was taken into `side` beforehand; it
        // must not be read after this call.
        icon_file::drawIcon(drawing, {at.left + (at.width() - side) / 2, top}, std::move(*icon), kToolbarFace,
                            disabled);
        // The text's rectangle begins 2 pixels above the icon's lower end, and centredText adds
        // its inset of 3, so the text starts 1 pixel below the icon.
        if (large && !design)
            centredText(drawing, {at.left, top + side - 2, at.right, at.bottom}, item.text.view(), ink);
        return;
    }
    // In design a button without an icon stays an empty raised face.
    if (design) return;
    // Without its icon a button shows its text, or as much of its name or text as it has room for.
    std::string_view label = item.text.empty() ? item.name.view() : item.text.view();
    // Drops the last char until the label fits between the insets, 20 pixels in a 24 wide button.
    // It stops at one char even if that is too wide, so the label is not cut down to nothing.
    while (label.size() > 1 && drawing.textWidth(label, toolbarFont(), 0) > at.width() - 2 * kButtonInset)
        label.remove_suffix(1);
    centredText(drawing, at, label, ink);
}

}  // namespace

// Item rectangles are relative to the toolbar's container; adding `origin` turns them into
// coordinates of the drawing. An index without an item draws nothing, and a toolbar without a
// container counts as horizontal.
void paintToolbarItem(NativeDrawing& drawing, Toolbar& toolbar, int index, ScreenPoint origin) {
    ToolbarItem item;
    if (!toolbar.items().getItem(index, item)) return;
    const bool upright = toolbar.container() && isVertical(toolbar.container()->position());
    const ScreenRect at = toolbar.itemRectInContainer(index).translated(origin);
    if (item.isSeparator()) {
        // In the raised look a separator is just the gap between buttons; design still shows it
        // there.
        if (toolbar.look().isFlat() || toolbar.isDesign()) paintSeparator(drawing, at, upright);
    } else if (item.isComboBox()) {
        // A combo box on a vertical toolbar is not drawn. Passing no combo in design leaves its
        // face empty.
        if (!upright) paintCombo(drawing, at, toolbar.isDesign() ? nullptr : toolbar.combo(index));
    } else {
        paintButton(drawing, toolbar, index, item, at);
    }
}

void paintToolbarGrip(NativeDrawing& drawing, Toolbar& toolbar, ScreenPoint origin) {
    const bool upright = toolbar.container() && isVertical(toolbar.container()->position());
    if (toolbar.hasGrip()) drawGrip(drawing, toolbar.rectInContainer().translated(origin), upright);
}

void paintDesignSelection(NativeDrawing& drawing, Toolbar& toolbar, ScreenPoint origin) {
    // A selected item of 0 means that none is chosen.
    if (!toolbar.isDesign() || toolbar.selectedItem() == 0) return;
    const ScreenRect selected = toolbar.itemRectInContainer(toolbar.selectedItem()).translated(origin);
    // The frame lies one pixel outside the item on all sides, so it doesn't cover the item's own
    // edge.
    drawing.drawRectangle(rect16({selected.left - 1, selected.top - 1, selected.right + 1, selected.bottom + 1}),
                          kDesignSelection, PenSpec{}, 0);
}

void paintHorizontalBandEdges(NativeDrawing& drawing, const ScreenRect& band) {
    line(drawing, band.left, band.top, band.right, band.top, kToolbarHighlight);
    // In a band from 0 to 28 the two shadow lines lie at 26 and 27, the darker one outermost.
    line(drawing, band.left, band.bottom - 2, band.right, band.bottom - 2, kToolbarShadow);
    line(drawing, band.left, band.bottom - 1, band.right, band.bottom - 1, kDarkShadow);
}

// Adds up what paintCaption lays out and must follow it and closeBox when either changes. A title
// 60 wide in an 18 high caption gives a box of 18 - 4 = 14 and a width of 3 + 60 + 6 + 14 + 2 =
// 85.
int floatingCaptionWidth(int titleWidth, int captionHeight) {
    const int closeBox = captionHeight - 2 * kCloseBoxInset;
    return kToolbarTextInset + titleWidth + kCaptionGap + closeBox + kCloseBoxInset;
}

// Keeps a reference to the window, which therefore has to outlive this object. The rectangle
// starts at 0, 0 because the object works in the window's client coordinates, wherever the window
// itself lies.
ToolbarWindowObject::ToolbarWindowObject(const ToolbarWindow& window, int captionHeight)
    : WindowObject(kToolbarWindowId, 0, ScreenRect::ofSize(0, 0, window.rect().width(), window.rect().height())),
      m_window(window),
      m_captionHeight(captionHeight) {
    setNumber(kToolbarWindowId);
    rebuild();
    setOpen(true);
}

// Toolbars that aren't shown get no child object. Since the old children are removed, a pointer to
// one of them must not be kept across this call; that is why commands carry a toolbar's number
// instead.
void ToolbarWindowObject::rebuild() {
    setRectQuiet(ScreenRect::ofSize(0, 0, m_window.rect().width(), m_window.rect().height()));
    while (!children().empty()) (void)unlinkChild(*children().back());
    for (const auto& toolbar : m_window.toolbars())
        if (toolbar->isShown()) insertChild(std::make_unique<ToolbarObject>(*toolbar));
}

// Paints from back to front: background, dock edges, toolbars, and the floating frame's edge last,
// because the caption's fill reaches the window's borders and would cover it. Without a drawing
// nothing happens.
void ToolbarWindowObject::paint(const ScreenRect& area) {
    NativeDrawing* drawing = this->drawing();
    if (!drawing) return;
    DrawingPass pass(*drawing, area);
    const ScreenRect client = rect();
    if (m_window.position() == ToolbarPosition::Tooltip) return paintTooltip(*drawing, client);
    if (m_window.position() == ToolbarPosition::DropDown) return paintDropDown(*drawing, client);
    const bool floating = m_window.position() == ToolbarPosition::Floating;
    const bool newLook = toolbarHost().newLook();
    // The darker grey is left to docks in the old look; floating frames take the toolbar face in
    // both looks.
    const ColourValue back = floating || newLook ? kToolbarFace : kOldLookDockBack;
    drawing->fillRect(rect16(client), back, back, 0, 0);
    if (newLook) paintDockEdges(*drawing, client);
    for (const auto& child : children()) {
        auto* toolbar = dynamic_cast<ToolbarObject*>(child.get());
        // Skips children that are no toolbar objects and those that no longer have a toolbar.
        if (!toolbar || !toolbar->toolbar()) continue;
        if (floating) paintCaption(*drawing, client, *toolbar->toolbar());
        toolbar->paintToolbar(*drawing, client.topLeft());
    }
    if (floating) paintFrameEdge(*drawing, client);
}

void ToolbarWindowObject::paintFrameEdge(NativeDrawing& drawing, const ScreenRect& client) const {
    // Raised as the desktop's other window frames are, its dark outer ring clear of the grey behind it.
    ring(drawing, client, kLight, kFrameDarkShadow);
    // The second ring lies one pixel inside the first, which makes the edge two pixels thick.
    ring(drawing, client.inset(1, 1), kToolbarHighlight, kToolbarShadow);
}

void ToolbarWindowObject::paintDockEdges(NativeDrawing& drawing, const ScreenRect& client) const {
    // The lines of a side dock run along the edge that faces away from its side of the window: a
    // left dock 30 wide has them at x 28 and 29, a right dock at 0 and 1. Other positions, such as
    // a floating frame, get none here.
    switch (m_window.position()) {
        case ToolbarPosition::Top:
        case ToolbarPosition::Bottom: paintHorizontalBandEdges(drawing, client); break;
        case ToolbarPosition::Left:
            line(drawing, client.right - 2, client.top, client.right - 2, client.bottom, kToolbarShadow);
            line(drawing, client.right - 1, client.top, client.right - 1, client.bottom, kDarkShadow);
            break;
        case ToolbarPosition::Right:
            line(drawing, client.left, client.top, client.left, client.bottom, kToolbarShadow);
            line(drawing, client.left + 1, client.top, client.left + 1, client.bottom, kToolbarHighlight);
            break;
        default: break;
    }
}

void ToolbarWindowObject::paintCaption(NativeDrawing& drawing, const ScreenRect& client, const Toolbar& toolbar) const {
    const ScreenRect caption{client.left, client.top, client.right, client.top + m_captionHeight};
    drawing.fillRect(rect16(caption), kCaption, kCaption, 0, 0);
    const ScreenRect box = closeBox();
    {
        // The title's pass ends at the close box, so a long name isn't drawn towards it; the block
        // ends that pass before the box is painted.
        DrawingPass clipped(drawing, {caption.left, caption.top, box.left, caption.bottom});
        drawing.drawText(caption.left + kToolbarTextInset, caption.top + 1, toolbar.name(), toolbarFont(), 0,
                         kCaptionText);
    }
    drawing.fillRect(rect16(box), kToolbarFace, kToolbarFace, 0, 0);
    edges(drawing, box, false);
    // An 18 high caption has a box 14 square, which leaves 8 by 8 for the cross. Both diagonals
    // are given end points one past that square.
    const ScreenRect cross = box.inset(kCloseCrossInset, kCloseCrossInset);
    line(drawing, cross.left, cross.top, cross.right, cross.bottom, kToolbarText);
    line(drawing, cross.left, cross.bottom - 1, cross.right, cross.top - 1, kToolbarText);
}

bool ToolbarWindowObject::isOnCaption(ScreenPoint point) const {
    // Checks that there is a toolbar before taking the first one. The caption is whatever lies
    // above that toolbar, and only the height is tested, so the close box counts as part of it.
    return m_window.position() == ToolbarPosition::Floating && m_window.hasToolbars() &&
           point.y < m_window.toolbars().front()->rectInContainer().top;
}

// Serves both painting and hit testing. In a frame 100 wide with an 18 high caption the box is 14
// square with its corner at 84, 2.
ScreenRect ToolbarWindowObject::closeBox() const {
    const int side = m_captionHeight - 2 * kCloseBoxInset;
    return ScreenRect::ofSize(rect().right - kCloseBoxInset - side, kCloseBoxInset, side, side);
}

void ToolbarWindowObject::paintTooltip(NativeDrawing& drawing, const ScreenRect& client) const {
    drawing.fillRect(rect16(client), kInfoBack, kInfoBack, 0, 0);
    line(drawing, client.left, client.top, client.right - 1, client.top, kLight);
    line(drawing, client.left, client.top, client.left, client.bottom - 1, kLight);
    line(drawing, client.left, client.bottom - 1, client.right, client.bottom - 1, kDarkShadow);
    line(drawing, client.right - 1, client.top, client.right - 1, client.bottom, kDarkShadow);
    // Raising the rectangle by 1 puts the text 2 pixels below the top, which shares out evenly the
    // 4 pixels that showTooltip adds to the font's height.
    centredText(drawing, {client.left, client.top - 1, client.right, client.bottom}, toolbarManager().tooltipText(),
                kToolbarText);
}

void ToolbarWindowObject::paintDropDown(NativeDrawing& drawing, const ScreenRect& client) const {
    ToolbarManager& manager = toolbarManager();
    const ToolbarCombo* combo = manager.dropDownCombo();
    drawing.fillRect(rect16(client), kComboBack, kComboBack, 0, 0);
    drawing.drawRectangle(rect16(client), kDarkShadow, PenSpec{}, 0);
    // Without a combo only the empty framed box is drawn. Past this point the manager's drop-down
    // is read without a further test, so a combo must imply an open drop-down.
    if (!combo) return;
    const ToolbarManager::DropDown& shown = *manager.dropDown();
    for (int32_t n = 0; n < shown.shownLines; ++n) {
        const int32_t line = shown.firstLine + n;
        // The extra pixel keeps the rows clear of the frame; pressOnDropDown reverses this sum, so
        // the two must stay alike.
        const int top = client.top + 1 + n * ToolbarManager::kDropDownLineHeight;
        const ScreenRect at{client.left + 1, top, client.right - 1, top + ToolbarManager::kDropDownLineHeight};
        const bool current = line == combo->currentLine();
        if (current) drawing.fillRect(rect16(at), kCaption, kCaption, 0, 0);
        drawing.drawText(at.left + kButtonInset, at.top + 1, combo->lineText(line), toolbarFont(), 0,
                         current ? kCaptionText : kToolbarText);
    }
}

// Handles timer ticks, moves and presses of this object's own native window and leaves the rest to
// the base class. Filling the slot marks a tick or press as dealt with; one that arrives with its
// slot already filled goes to the base class.
void ToolbarWindowObject::processEvent(Event& event, EventSlot& slot) {
    auto* app = dynamic_cast<AppEvent*>(&event);
    if (app && app->code() == AppEventCode::Timer && slot.isEmpty() && app->window() == nativeWindow()) {
        slot.setNull();
        mainEventQueue().postFront(std::make_unique<ObjectCallEvent>(*this, kHoverTick));
        return;
    }
    // A move isn't used up: after this it still goes on to the base class.
    if (app && app->code() == AppEventCode::MouseMove && app->window() == nativeWindow()) hover(app->point());
    const bool pressed = app && (app->code() == AppEventCode::Press || app->code() == AppEventCode::DoubleClick);
    if (!pressed || !slot.isEmpty() || app->window() != nativeWindow()) return WindowObject::processEvent(event, slot);
    constexpr uint32_t kSecondaryButton = 1u << 17;
    slot.setNull();
    // Must be asked before the test for an open drop-down, or a press on the list itself would
    // fold it without choosing a line.
    if (m_window.position() == ToolbarPosition::DropDown) return pressOnDropDown(app->point());
    if (toolbarManager().isDropDownOpen()) {
        // A press anywhere else only folds the open drop-down.
        mainEventQueue().postFront(std::make_unique<ObjectCallEvent>(*this, kCloseDropDown));
        return;
    }
    press(app->point(), (app->key().bits() & kSecondaryButton) != 0);
}

// Finds the first shown toolbar under the point and its item. Over no toolbar it stays null with
// index 0, which is reported as well, so that the control just left stops being hot.
void ToolbarWindowObject::hover(ScreenPoint point) {
    Toolbar* over = nullptr;
    int index = 0;
    for (const auto& held : m_window.toolbars())
        if (held->isShown() && held->rectInContainer().contains(point)) {
            over = held.get();
            index = over->itemAt(point);
            break;
        }
    const ToolbarManager& manager = toolbarManager();
    // Nothing is posted while the pointer stays on the same control, which keeps plain moves from
    // filling the queue.
    if (manager.isPointedControl(over, over ? index : 0)) return;
    // The control's help, and making it hot, draw the toolbars' windows again, this one among them: it runs after
    // the move.
    mainEventQueue().postFront(std::make_unique<ObjectCallEvent>(*this, kHover, over ? over->number() : 0, index));
}

// Waits until the button is let go, but the line comes from where it went down; the place of
// release is ignored. The drop-down is looked at only after the wait, and if none is open by then
// nothing is posted.
void ToolbarWindowObject::pressOnDropDown(ScreenPoint point) {
    ScreenPoint ignored;
    while (messagePump().trackMouseButton(ignored, true)) {
    }
    const auto& shown = toolbarManager().dropDown();
    if (!shown) return;
    // If rows were 16 high, a press 40 below the top would give (40 - 1) / 16 = 2, the third row.
    const int32_t n = (point.y - rect().top - 1) / ToolbarManager::kDropDownLineHeight;
    // The first test is needed because division rounds towards zero: a press on the frame's top
    // row gives -1 divided by the row height, which is 0 and would pass for the first line.
    const bool onLine = point.y > rect().top && n < shown->shownLines;
    mainEventQueue().postFront(
        std::make_unique<ObjectCallEvent>(*this, onLine ? kChooseLine : kCloseDropDown, 0, shown->firstLine + n));
}

// Decides what a press means and posts the command for it. It tries the caption first, then the
// toolbar under the point, and at the end waits for the release of a press that led to nothing
// more. Drags and combo boxes return at once, without waiting.
void ToolbarWindowObject::press(ScreenPoint point, bool secondButton) {
    const auto post = [&](Command command, const Toolbar& toolbar, int index) {
        mainEventQueue().postFront(std::make_unique<ObjectCallEvent>(*this, command, toolbar.number(), index));
    };
    // Tracking reports the pointer in the main window's client coordinates; this offset converts
    // between those and the window's own.
    const ScreenPoint origin = nativeWindow() ? nativeWindow()->toMainClient({0, 0}) : ScreenPoint{};
    // The drag runs after the press, when the pointer may have moved on: it starts from where the button went down.
    const auto drag = [&](const Toolbar& toolbar) {
        // The index parameter carries the packed point; doCommand casts it back to unsigned before
        // unpacking, so the bits survive.
        post(kDragToolbar, toolbar, static_cast<int32_t>((point + origin).packed()));
    };
    if (isOnCaption(point) && !secondButton) {
        // The caption drags its frame; its box closes it when let go over it.
        const Toolbar& toolbar = *m_window.toolbars().front();
        if (!closeBox().contains(point)) return drag(toolbar);
        ScreenPoint at = point + origin;
        while (messagePump().trackMouseButton(at, true)) {
        }
        // Moving off the box before letting go cancels the closing.
        if (closeBox().contains(at - origin)) post(kCloseFrame, toolbar, 0);
        return;
    }
    for (const auto& held : m_window.toolbars()) {
        Toolbar& toolbar = *held;
        if (!toolbar.isShown() || !toolbar.rectInContainer().contains(point)) continue;
        const int index = toolbar.itemAt(point);
        ToolbarItem item;
        // `item` is filled by getItem inside this condition, so its flags mean something only when
        // `onControl` is true, as they are used below.
        const bool onControl = index != 0 && toolbar.items().getItem(index, item) && !item.isSeparator();
        // A combo box opens as soon as the button goes down; a disabled one ignores the press.
        if (onControl && !secondButton && item.isComboBox()) {
            if (!item.flag(ToolbarItemFlag::Disabled)) post(kOpenDropDown, toolbar, index);
            return;
        }
        if (secondButton || !onControl) {
            // A toolbar that can't float still takes the press: leaving the loop leads to the wait
            // for the release below.
            if (!toolbar.isFloatable()) break;
            if (!secondButton) return drag(toolbar);  // the drag follows the held button
            post(kToggleFloating, toolbar, 0);
            break;
        }
        // The control runs when the button is let go over it.
        const ScreenRect control = toolbar.itemRectInContainer(index);
        ScreenPoint at = point + origin;
        while (messagePump().trackMouseButton(at, true)) {
        }
        // A disabled control is tracked like the others but doesn't run, and letting go outside
        // the control cancels it.
        if (!item.flag(ToolbarItemFlag::Disabled) && control.contains(at - origin)) post(kRunControl, toolbar, index);
        return;
    }
    ScreenPoint ignored;
    // The second argument picks the button to follow, here the one that was pressed.
    while (messagePump().trackMouseButton(ignored, !secondButton)) {
    }
}

// Runs what the event handlers posted. The commands that need no particular toolbar come first;
// the others look theirs up by number and do nothing if it has gone.
void ToolbarWindowObject::doCommand(int32_t command, int32_t number, int32_t index) {
    if (command == kHoverTick) {
        if (const NativeWindow* window = nativeWindow()) (void)routeHoverTimer(&toolbarManager(), window->handle());
        return;
    }
    if (command == kCloseDropDown) return toolbarManager().closeDropDown();
    // Must stay above the test for a missing toolbar, since the pointer leaving the toolbars is
    // sent with none and still has to reach the manager.
    if (command == kHover) return toolbarManager().pointerOver(m_window.findToolbar(number), index);
    if (command == kChooseLine) return toolbarManager().chooseDropDownLine(index);
    Toolbar* toolbar = m_window.findToolbar(number);
    if (!toolbar) return;
    ToolbarManager& manager = toolbarManager();
    // Each of these may close this window or make its children again: nothing of it is touched after.
    switch (command) {
        case kRunControl:
            // A change of the control's state is reported to the host before the action runs, as
            // nothing here may be used afterwards.
            if (toolbar->clickControl(index)) toolbarHost().toolbarsChanged();
            return manager.runControlAction(*toolbar, index);
        case kDragToolbar:
            return trackToolbarDrag(manager, *toolbar, ScreenPoint::unpack(static_cast<uint32_t>(index)));
        case kCloseFrame: return manager.closeFloating(*toolbar);
        case kToggleFloating: return manager.toggleFloating(*toolbar);
        case kOpenDropDown: return manager.openDropDown(*toolbar, index);
        default: return;
    }
}

}  // namespace pardo
