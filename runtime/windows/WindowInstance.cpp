/*
 * Builds a window from its class, opens it natively and keeps its fields, background, title and
 * scroll range in step. openInstance fixes the order: options are read first, because the frame
 * size and the bands depend on them, then the fields are made, filled and opened. Children are
 * held in one ordered list, and that order decides which field a number finds, what a changed
 * value redisplays and which list a field belongs to. Background items stay with the window, but
 * those inside a grid that adopted them are left out of its own painting. Activation and presses
 * look into the event queues before they act.
 */
#include "runtime/windows/WindowInstance.h"

#include <algorithm>

#include "runtime/desktop/drawing/NativeDrawing.h"
#include "runtime/desktop/drawing/WindowSurface.h"
#include "runtime/desktop/windows/DesktopObject.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/desktop/windows/WindowManager.h"
#include "runtime/fields/FieldKinds.h"
#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/foundation/lists/ListValue.h"
#include "runtime/foundation/system/Desktop.h"
#include "runtime/library/views/ItemList.h"
#include "runtime/methods/calculation/ParameterKind.h"
#include "runtime/methods/calculation/ParameterText.h"
#include "runtime/methods/code/MethodCode.h"
#include "runtime/methods/evaluation/ParameterEvaluation.h"
#include "runtime/methods/execution/Assignment.h"
#include "runtime/methods/execution/MethodInstance.h"
#include "runtime/shell/ShellHost.h"
#include "runtime/shell/commands/CommandServices.h"
#include "runtime/shell/events/CommandEvent.h"
#include "runtime/shell/events/EventQueue.h"
#include "runtime/shell/events/Focus.h"
#include "runtime/shell/events/WaitEvent.h"
#include "runtime/shell/objects/DdeLinkMarkers.h"
#include "runtime/shell/painting/DrawingPass.h"
#include "runtime/shell/painting/FreshFill.h"
#include "runtime/shell/toolbars/ToolbarBand.h"
#include "runtime/widgets/help/HelpManager.h"
#include "runtime/widgets/scrolling/ObjectScrollBars.h"
#include "runtime/widgets/scrolling/ScrollBar.h"
#include "runtime/windows/EventRouting.h"
#include "runtime/windows/ModeEvent.h"
#include "runtime/windows/WindowMenus.h"
#include "runtime/windows/WindowOrder.h"

namespace pardo {
namespace {

// Used both to work out the frame and to open the native window; the two must agree, or the client
// area would not get the size asked for.
constexpr uint16_t kInstanceWindowType =
    static_cast<uint16_t>(WindowKind::Document) | kSystemMenu | kSizable | kMaximiseBox | kMinimiseBox;

// Rounds up to a whole multiple of kScrollRounding and then adds the margin: an exact multiple
// gains only the margin, one pixel more moves on to the next multiple.
int roundedRange(int extent) {
    const int rounded = (extent + WindowInstance::kScrollRounding - 1) / WindowInstance::kScrollRounding *
                        WindowInstance::kScrollRounding;
    return rounded + WindowInstance::kScrollMargin;
}

}  // namespace

WindowInstance::WindowInstance(Library& library, ClassNumber classNumber)
    : WindowObject(kWindowId), m_library(&library), m_classNumber(classNumber) {}

// Reads the options once, so later code asks m_options and not the class. They come from three
// places: the flag values, two bits of the style word, and the packed option column.
WindowClassOptions WindowClassOptions::of(ItemList& items) {
    constexpr uint16_t kOpenBehindBit = 1U << 12;
    constexpr uint16_t kStaysInEntryBit = 1U << 13;
    const ClassFlags flags = items.getClassFlags();
    const auto& v = flags.values;
    const int32_t parts = items.getClassColumn(kOptionColumn);
    WindowClassOptions options;
    options.horizontalScrollBar = v[0];
    options.verticalScrollBar = v[1];
    options.installsMenu107 = v[2];
    options.clicksBehindAllowed = v[3];
    options.nativeOption1 = v[4];
    options.nativeOption2 = v[5];
    options.staysInEntry = (flags.style & kStaysInEntryBit) != 0;
    options.openBehind = (flags.style & kOpenBehindBit) != 0;
    options.menus = items.getClassListValue();
    // A class that lists menus has a bar to show them in.
    options.menuBar = (parts & kMenuBarBit) != 0 || (options.menus && !options.menus->empty());
    options.statusBar = (parts & kStatusBarBit) != 0;
    options.statusBarDescription = items.getClassStatusBar();
    const int32_t level = (parts >> kToolbarLevelShift) & kToolbarLevelMask;
    // A level past the last known one counts as 0, which openInstance takes as no toolbar.
    options.toolbarLevel = level <= kLastToolbarLevel ? level : 0;
    options.largeToolbarButtons = (parts & kLargeToolbarBit) != 0;
    options.startingField = items.getClassColumn(kStartingFieldColumn);
    return options;
}

// Undo steps run last to first, so that each finds the state its own change left. This body runs
// before the members and the base are destroyed, so the steps can still reach the window. Menu 107
// is hidden only if this window was the one that showed it.
WindowInstance::~WindowInstance() {
    for (auto undo = m_heldUndoLog.rbegin(); undo != m_heldUndoLog.rend(); ++undo) (*undo)();
    if (m_menu107Installed) commandServices().showMenu(kStandardMenu107, false);
}

ItemScope WindowInstance::scope() const {
    return makeScopeRef(m_library, m_classNumber);
}

// The options must be set before classClientRect, which adds room for scroll bars from them. The
// native window takes over ownership at openNativeWindow; the reference stays good because the
// object itself does not move.
WindowInstance& WindowInstance::openInstance(Library& library, ClassNumber classNumber, bool hidden, bool queueMethod) {
    std::unique_ptr<WindowInstance> made(new WindowInstance(library, classNumber));
    WindowInstance& window = *made;
    clearClassVariablesOnOpen(window.scope());
    ItemList items(window);
    window.m_options = WindowClassOptions::of(items);
    if (window.m_options.toolbarLevel != 0)
        window.m_madeToolbar =
            ToolbarBand::ofClass(library, classNumber, static_cast<ToolbarPosition>(window.m_options.toolbarLevel),
                                 window.m_options.largeToolbarButtons);
    const ScreenRect client = window.classClientRect(items);
    const ScreenRect frame = NativeWindow::frameFromClient(kInstanceWindowType, client);
    NativeWindow& native = openNativeWindow(std::move(made), frame, kInstanceWindowType, true);
    native.setWindowId(kWindowId);
    // A press on a field of the window behind activates the window and, once the activation's methods have run,
    // reaches the field.
    native.setPassesClicks(true);
    window.buildFromClass(items);
    window.makeBands();
    if (window.m_options.menus) window_menus::installListedMenus(window, *window.m_options.menus);
    window.applyClassSettings(items);
    window.setTitle(window.classTitle(), window.evaluatedTitle());
    // Method 0 is only queued here, so the values, the opening and the entry mode below are done
    // before it runs.
    if (queueMethod && windowMethodExists(library, classNumber, 0))
        methodQueue().postFront(window.ownedMethod({&library, classNumber, 0}));
    // The fields take their values before they are open, so that none asks to be drawn on its own.
    window.redisplayAllFields();
    window.WindowObject::open();
    window.setEntryMode(entry_mode::kApplicationMode, EntryModeChange::Forced);
    // A window asked for as hidden is fully built and open, but is not brought up here.
    if (!hidden) window.bringUpNew();
    return window;
}

void WindowInstance::bringUpNew() {
    if (m_options.openBehind)
        nativeWindow()->showBehindFront();
    else
        nativeWindow()->bringToFront(true);
}

// A class size below one pixel in either direction gives kDefaultRect, which is not moved down.
// Otherwise top and bottom shift alike: a class from 10 to 210 with the free area starting at 30
// gives 40 to 240, still 200 high. Bands and scroll bars are then added to either result.
ScreenRect WindowInstance::classClientRect(ItemList& items) const {
    const ItemList::Bounds bounds = items.getClassBounds();
    ScreenRect client = kDefaultRect;
    if (bounds.right - bounds.left >= 1 && bounds.bottom - bounds.top >= 1) {
        // The class counts its top from the top of the work area, below the docked toolbars.
        const int below = windowSystemHooks().freeClientArea(windowManager().mainClient()).top;
        client = {bounds.left, bounds.top + below, bounds.right, bounds.bottom + below};
    }
    // The bars come on top of the class's size, so that the fields have all of it.
    const ScreenPoint room = bandsRoom();
    client.right += room.x;
    client.bottom += room.y;
    return withScrollBars(client, 1);
}

// A direction of 1 adds the room for the bars and -1 takes it off again. The vertical bar changes
// the width, the horizontal one the height.
ScreenRect WindowInstance::withScrollBars(ScreenRect client, int direction) const {
    // Each scroll bar widens the window by its width, less the pixel that it shares with the frame.
    constexpr int kBarAddition = ScrollBar::kThickness - 1;
    if (m_options.verticalScrollBar) client.right += direction * kBarAddition;
    if (m_options.horizontalScrollBar) client.bottom += direction * kBarAddition;
    return client;
}

// A colour of kNoColour means the class sets none, and the window keeps the one it has.
void WindowInstance::applyClassSettings(ItemList& items) {
    if (const Rgb fore = items.getClassColour(false); fore != AttrValue::kNoColour) setForeground(fore, 0);
    if (const Rgb back = items.getClassColour(true); back != AttrValue::kNoColour)
        setBackground(back, items.getClassWord13());
    setScrollBarOptions(m_options.horizontalScrollBar, m_options.verticalScrollBar);
    // Each scroll bar that the class asks for comes with its split box.
    if (m_options.hasScrollBars())
        setScrollBars(std::make_unique<ObjectScrollBars>(
            *this, ObjectScrollBars::Directions{.horizontal = m_options.horizontalScrollBar,
                                                .vertical = m_options.verticalScrollBar,
                                                .splittable = hasSplitHandle(m_options.verticalScrollBar)}));
    CommandServices& services = commandServices();
    // The flag is set only when the menu was not yet showing, so closing this window does not take
    // away a menu that was there before it.
    if (m_options.installsMenu107 && !services.menuIsShown(kStandardMenu107)) {
        services.showMenu(kStandardMenu107, true);
        m_menu107Installed = true;
    }
}

// Only a title with a bracket is evaluated. If splitting it into tokens or evaluating it fails,
// the class's own text is shown, brackets included.
std::string WindowInstance::evaluatedTitle() {
    std::string title = classTitle();
    if (title.find('[') != std::string::npos) {
        const ItemScope own = scope();
        MemHandle tokens;
        Value shown;
        constexpr uint8_t kBracketText = kindByte(ParameterKind::BracketText);
        if (tokenizeParameter(own, kBracketText, title, tokens).code == ErrorCode::None &&
            evaluateParameterOfKind(currentItems(), own, kBracketText, tokens.bytes(), DataType::Character, 0, shown) ==
                ErrorCode::None)
            title = std::string(shown.toText().view());
    }
    // The cut comes after evaluation, since a short bracket expression can give a long text.
    if (title.size() > kMaxTitleLength) title.resize(kMaxTitleLength);
    return title;
}

// The scroll range starts from the extent of the background and grows with each field that becomes
// a child. A field adopted by a grid is dropped and does not widen it.
void WindowInstance::buildFromClass(ItemList& items) {
    ClassLayout layout = classLayouts().layoutOf(items);
    m_background = std::move(layout.background);
    int right = layout.backgroundRight;
    int bottom = layout.backgroundBottom;
    for (FieldDefinition& definition : layout.fields) {
        std::unique_ptr<FieldObject> field = field_kinds::makeFromDefinition(std::move(definition), *this);
        // The grid is looked up among the children inserted so far, so it has to come before its
        // columns in the layout; a column met earlier becomes a field of its own.
        if (!field || adoptedByGrid(*field)) continue;
        right = std::max(right, field->rect().right);
        bottom = std::max(bottom, field->rect().bottom);
        insertChild(std::move(field));
    }
    // Waits until all fields are inserted, because it offers the background to each child.
    shareBackgroundWithGrids();
    // The range is in pixels, so the window scrolls by pixels, a line step at a time.
    setScrollSteps(1, 1, kScrollStep, kScrollStep);
    setScrollRange(0, 0, roundedRange(right), roundedRange(bottom));
}

// Only ever widens the range: the minimum stays, and a rectangle within the present range changes
// nothing.
void WindowInstance::coverInScrollRange(const ScreenRect& rect) {
    const ScrollSettings& scroll = scrollSettings();
    setScrollRange(scroll.minX, scroll.minY, std::max(scroll.maxX, roundedRange(rect.right)),
                   std::max(scroll.maxY, roundedRange(rect.bottom)));
}

// Reads the background again through the caller's item list. The walk moves that list's current
// item, so the position is noted first and put back before the grids are offered the new items.
void WindowInstance::loadBackground(ItemList& items) {
    m_background.clear();
    const int kept = items.currentItem();
    items.selectItem(0);
    ItemDescriptor d;
    while (items.nextItem(false)) {
        if (!items.isBackgroundKind()) continue;
        items.describeItem(d, false);
        m_background.push_back(BackgroundItem::of(items, d));
    }
    items.selectItem(kept);
    shareBackgroundWithGrids();
}

// The holders are listed afresh each time, so a grid that no longer adopts the background gives
// its items back to the window's painting.
void WindowInstance::shareBackgroundWithGrids() {
    m_backgroundHolders.clear();
    for (FieldObject* field : fields())
        if (field->adoptBackground(m_background)) m_backgroundHolders.push_back(field->fieldNumber());
}

// Container 0 means the item lies in no grid. An item whose container did not adopt the background
// is painted by the window as well.
bool WindowInstance::isHeldByGrid(const BackgroundItem& item) const {
    return item.container != 0 && std::ranges::find(m_backgroundHolders, item.container) != m_backgroundHolders.end();
}

// On true the grid has taken the column from the definition, and the caller lets the field object
// go.
bool WindowInstance::adoptedByGrid(const FieldObject& field) {
    if (field.containerNumber() == 0) return false;
    FieldObject* grid = findField(field.containerNumber());
    return grid && grid->adoptColumn(field.definition());
}

std::string WindowInstance::classTitle() {
    ItemList items(*this);
    return std::string(items.getClassTitle().view());
}

// Two texts are kept apart: the class stores the title with its brackets, the native window shows
// the evaluated one. The class is written only when its title differs.
void WindowInstance::setTitle(std::string_view classTitle, std::string_view shown) {
    ItemList items(*this);
    if (classTitle != items.getClassTitle().view()) items.setClassTitle(classTitle);
    if (NativeWindow* native = nativeWindow()) native->setTitle(shown);
}

std::vector<FieldObject*> WindowInstance::fields() const {
    std::vector<FieldObject*> found;
    for (const auto& child : children())
        if (FieldObject* field = asField(child.get())) found.push_back(field);
    return found;
}

// Numbers from kIdentityBase up are compared with number(), lower ones with fieldNumber(). With
// duplicates the first child in order wins.
FieldObject* WindowInstance::findField(int32_t n) const {
    for (FieldObject* field : fields())
        if (n >= ItemList::kIdentityBase ? field->number() == n : field->fieldNumber() == n) return field;
    return nullptr;
}

void WindowInstance::redisplayAllFields() {
    for (FieldObject* field : fields()) field->redisplayValue();
}

// False means only that a commit did not store its value. With no current field, or one that
// belongs to another window, there is nothing to commit and the result is true.
bool WindowInstance::commitCurrentField() {
    FieldObject* field = asField(currentField());
    if (!field || field->window() != this) return true;
    return field->commit().stored;
}

void WindowInstance::resize(int width, int height) {
    const ScreenRect before = getContentRect();
    WindowObject::resize(width, height);
    // A larger page can reach past the end of the range: each pane goes back within it, and its content with it.
    for (const auto& pane : panes()) scrollPaneTo(*pane, pane->column, pane->row);
    if (!isOpen()) return;
    // Changes add up over several resizes: content going from 400 to 450 and then to 430 wide adds
    // 50 and -20, a net 30. Resizes before the window is open are not counted.
    m_sizeDeltaX = static_cast<int16_t>(m_sizeDeltaX + getContentRect().width() - before.width());
    m_sizeDeltaY = static_cast<int16_t>(m_sizeDeltaY + getContentRect().height() - before.height());
}

// Takes the steps over and empties the caller's log, so they run when the window is destroyed.
// Later logs go at the end and are therefore undone first.
bool WindowInstance::holdUndoLog(std::vector<std::function<void()>>& log) {
    std::ranges::move(log, std::back_inserter(m_heldUndoLog));
    log.clear();
    return true;
}

void WindowInstance::notify(int32_t code, int32_t a, int32_t b) {
    if (code == kActivationChanged) activationChanged(a != 0);
    WindowObject::notify(code, a, b);
}

// Scans the method queue up to the first event that settles the answer. A bring-forward command
// keeps the queue wherever it stands; a window opening does so only with no method instance ahead
// of it. So an opening alone gives leaveModeOnActivation false, a method followed by an opening
// gives true.
void WindowInstance::activationChanged(bool active) {
    if (!active) return;
    bool methodFirst = false;
    bool keepsQueue = false;
    for (const Event* event = methodQueue().first(); event && !keepsQueue; event = event->next()) {
        if (event->kind() == EventKind::MethodInstance) methodFirst = true;
        const auto* command = dynamic_cast<const MenuCommandEvent*>(event);
        keepsQueue = (command && command->command() == window_order::kBringForwardCommand) ||
                     (event->kind() == EventKind::WindowOpen && !methodFirst);
    }
    shellHost().leaveModeOnActivation(!keepsQueue);
}

ScreenObject* WindowInstance::objectAt(ScreenPoint point, HitMode mode) {
    // Only the acceptance test asks hitRequest, which can beep; other hit tests find objects
    // without that effect.
    if (mode == HitMode::Acceptance && !hitRequest()) return nullptr;
    return WindowObject::objectAt(point, mode);
}

// Refuses a press with a beep while either queue holds a wait for the window serial to change, and
// silently when the front window holds the user.
bool WindowInstance::hitRequest() const {
    const auto waitsForNewWindows = [](const EventQueue& queue) {
        for (const Event* event = queue.first(); event; event = event->next())
            if (event->kind() == EventKind::Wait &&
                static_cast<const WaitEvent*>(event)->condition() == WaitEvent::Condition::WindowSerialChanged)
                return true;
        return false;
    };
    if (waitsForNewWindows(mainEventQueue()) || waitsForNewWindows(methodQueue())) {
        beep();
        return false;
    }
    // Only a window that holds the user in data entry keeps presses from the windows behind it, unless its class
    // lets them through; otherwise a press behind brings that window forward.
    return !heldByFrontWindow();
}

// The option asked is that of the front window's class, not of this one. The front window itself
// is not held, and without a pending mode event for it nobody is.
bool WindowInstance::heldByFrontWindow() const {
    const WindowInstance* front = topWindowInstance();
    return front && front != this && !front->m_options.clicksBehindAllowed && ModeEvent::waitingFor(*front);
}

bool WindowInstance::isFrontWindow() const {
    // The first test matters when there is no native window: two null pointers would otherwise
    // compare equal.
    return nativeWindow() && nativeWindow() == frontWindow();
}

// Needs a drawing to exist; paintPane returns before this call when there is none.
void WindowInstance::paintBackground(const BackgroundItem& item, const PaneView& view) {
    // The background lies among the fields, below and beside the bands along the top and left edges.
    paintBackgroundItem(*drawing(), item, childOffset(view));
}

void WindowInstance::paintPane(const PaneView& view, const ScreenRect& clip) {
    NativeDrawing* record = drawing();
    if (!record) return WindowObject::paintPane(view, clip);
    // One pass for the background and every field. It is the native window's own, which each field's drawing has
    // for its owner: each field's pass joins it and only narrows the clip, so the window's context, its fonts and
    // the report of the changed pixels are set up once for the whole pane.
    DrawingPass shared(drawingOf(*nativeWindow()), clip);
    // Declared after the shared pass, so it ends first and the shared one encloses all the
    // painting below.
    DrawingPass pass(*record, clip);
    for (const BackgroundItem& item : m_background)
        if (!isHeldByGrid(item)) paintBackground(item, view);
    // Fields on the window's fresh background, with nothing drawn under them, leave it as it is.
    std::optional<FreshFill> fresh;
    // The fill counts as fresh only without background items. The bands are marked as covered,
    // moved by the pane's offset, and the object has to live until the fields below are painted.
    if (paneJustFilled() && m_background.empty()) {
        fresh.emplace(*record, clip);
        if (const WindowBands* bands = bandsIfAny())
            for (const auto band :
                 {WindowBands::Band::MenuBar, WindowBands::Band::StatusBar, WindowBands::Band::Toolbar})
                fresh->cover(bands->rectOf(band).translated(view.offset));
    }
    WindowObject::paintPane(view, clip);
    // Comes last, so that the markers lie on top of the fields.
    paintDdeLinkMarkers(view);
}

void WindowInstance::paintDdeLinkMarkers(const PaneView& view) {
    DdeLinkMarkers& markers = ddeLinkMarkers();
    if (!markers.ddeLinkMarkersTarget()) return;
    for (const auto& child : children()) {
        const PaneView inParent = rectInPanePath(*child, view.path);
        if (!inParent.isHidden()) markers.drawDdeLinkMarker(*this, inParent.visible, *child);
    }
}

// A field's own binding wins; without one the method is the class's with the same number. Zero and
// negative numbers belong to no field and go straight to the class.
FieldMethodBinding WindowInstance::fieldMethod(int32_t n) const {
    if (n > 0)
        if (FieldObject* field = findField(n); field && field->methodBinding()) return *field->methodBinding();
    return {m_library, m_classNumber, n};
}

void WindowInstance::bindFieldMethod(int32_t n, const FieldMethodBinding& method) {
    FieldObject* field = findField(n);
    if (!field) return;
    const FieldMethodBinding own{m_library, m_classNumber, n};
    // Binding a field to its class's own method is stored as no binding, since fieldMethod arrives
    // at the same method by itself.
    field->setMethodBinding(method == own ? std::nullopt : std::optional<FieldMethodBinding>(method));
}

void WindowInstance::showFieldHelp(FieldObject& field, ScreenPoint point) {
    constexpr int kForDisabled = 1, kForChecked = 2;
    // The two states combine as bits: a field both disabled and checked asks for 3, a plain one
    // for 0.
    const int wanted = (field.isDisabled() ? kForDisabled : 0) | (field.isCheckedButton() ? kForChecked : 0);
    std::optional<CountedString> help;
    if (const std::optional<FieldMethodBinding> method = getFieldMethod(*this, field.fieldNumber(), true)) {
        MethodList methods(*method->library, method->classNumber);
        MethodCode code;
        methods.selectRow(method->methodNumber);
        methods.readRowCode(code, false);
        help = code.helpText(wanted);
    }
    HelpManager& manager = HelpManager::instance();
    if (help)
        manager.setContext(HelpKind::FieldValue, 0, 0, 0, point, {}, help->view());
    else
        manager.clearContext(point);
}

// Starts after the changed field and stops at the first one that does not redisplay after a
// change. For a radio button, the directly following ones on the same item are passed over first:
// with R1, R2, R3, A, B, C, where C does not redisplay, a change in R1 redisplays A and B.
void WindowInstance::redisplayFollowingFields(const FieldObject& field) {
    const std::vector<FieldObject*> all = fields();
    auto at = std::ranges::find(all, &field);
    if (at == all.end()) return;
    constexpr int32_t kRadioStyle = 3;
    ++at;
    if (field.buttonStyle() == kRadioStyle && field.objectKind() == ScreenObject::kButtonField)
        while (at != all.end() && (*at)->buttonStyle() == kRadioStyle && (*at)->valueItem().sameItem(field.valueItem()))
            ++at;
    for (; at != all.end() && (*at)->redisplaysAfterChange(); ++at) (*at)->redisplayValue();
}

// A field tied to a list row also makes the open fields that show the same list draw again,
// wherever they stand in the window.
void WindowInstance::fieldValueChanged(FieldObject& field) {
    redisplayFollowingFields(field);
    const std::optional<ListLine> line = precedingListRow(field);
    if (!line) return;
    for (FieldObject* shown : fields())
        if (shown->shownList() == line->list && shown->isOpen()) shown->invalidate(true, false);
}

// Finds the list whose current row the field goes with. A field in a container asks that
// container; another walks back through the children to the nearest list-like field. The answer is
// empty when that list has no row at its current line.
std::optional<ListLine> WindowInstance::precedingListRow(const FieldObject& field) {
    const auto currentLineOf = [](const FieldObject* holder) -> std::optional<ListLine> {
        ListValue* list = holder ? holder->shownList() : nullptr;
        if (!list || !list->hasRow(list->currentLine())) return std::nullopt;
        return ListLine{list, list->currentLine()};
    };
    if (!field.redisplaysAfterChange()) return std::nullopt;
    if (field.containerNumber() != 0) return currentLineOf(findField(field.containerNumber()));
    constexpr int32_t kListLikeKinds[] = {1027, 1030, 1033, 1034, 1035};
    const auto& all = children();
    auto at = std::ranges::find_if(all, [&](const auto& child) { return child.get() == &field; });
    // For children L, A, B and the field, with L a list, the walk passes B and A and ends at L. If
    // A did not redisplay after changes, or were no field, it would end there with nothing.
    while (at != all.begin()) {
        const FieldObject* before = asField((--at)->get());
        if (!before) return std::nullopt;
        // Tested before redisplaysAfterChange, so the list itself need not redisplay. The nearest
        // list decides, even if it has no current row.
        if (std::ranges::find(kListLikeKinds, before->objectKind()) != std::end(kListLikeKinds))
            return currentLineOf(before);
        if (!before->redisplaysAfterChange()) return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace pardo
