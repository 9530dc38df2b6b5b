#include "runtime/windows/WindowInstance.h"

#include <algorithm>
#include <charconv>

#include "runtime/datafiles/client/RecordContext.h"
#include "runtime/datafiles/commands/FindCommands.h"
#include "runtime/datafiles/commands/RecordCommandState.h"
#include "runtime/datafiles/context/RecordContexts.h"
#include "runtime/desktop/app/SystemMetrics.h"
#include "runtime/desktop/drawing/NativeDrawing.h"
#include "runtime/desktop/windows/DesktopObject.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/desktop/windows/WindowManager.h"
#include "runtime/fieldkinds/EntryField.h"
#include "runtime/fieldkinds/MenuBarField.h"
#include "runtime/fieldkinds/StatusBarField.h"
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
#include "runtime/methods/execution/ExecutionState.h"
#include "runtime/methods/execution/MethodInstance.h"
#include "runtime/shell/ShellHost.h"
#include "runtime/shell/app/Alerts.h"
#include "runtime/shell/app/AppDialogs.h"
#include "runtime/shell/commands/CommandServices.h"
#include "runtime/shell/events/AppEvent.h"
#include "runtime/shell/events/CommandEvent.h"
#include "runtime/shell/events/EventParameters.h"
#include "runtime/shell/events/EventQueue.h"
#include "runtime/shell/events/Focus.h"
#include "runtime/shell/events/UiEvent.h"
#include "runtime/shell/events/WaitEvent.h"
#include "runtime/shell/objects/DdeLinkMarkers.h"
#include "runtime/shell/painting/DrawingPass.h"
#include "runtime/shell/painting/FreshFill.h"
#include "runtime/shell/toolbars/RuntimeToolbars.h"
#include "runtime/shell/toolbars/ToolbarBand.h"
#include "runtime/widgets/dragging/DragDrop.h"
#include "runtime/widgets/dragging/ToolbarDrag.h"
#include "runtime/widgets/help/HelpManager.h"
#include "runtime/widgets/scrolling/ObjectScrollBars.h"
#include "runtime/widgets/scrolling/ScrollBar.h"
#include "runtime/windows/EventRouting.h"
#include "runtime/windows/ModeEvent.h"
#include "runtime/windows/WindowMenus.h"
#include "runtime/windows/WindowOrder.h"

namespace pardo {
namespace {

constexpr uint16_t kInstanceWindowType =
    static_cast<uint16_t>(WindowKind::Document) | kSystemMenu | kSizable | kMaximiseBox | kMinimiseBox;

int roundedRange(int extent) {
    const int rounded = (extent + WindowInstance::kScrollRounding - 1) / WindowInstance::kScrollRounding *
                        WindowInstance::kScrollRounding;
    return rounded + WindowInstance::kScrollMargin;
}

/// Whether any open library has a control method, which hears of the events of window instances.
bool anyLibraryControlMethod() {
    const AppDialogs* dialogs = appDialogs();
    return dialogs && dialogs->hasLibraryNotifications(nullptr);
}

}  // namespace

WindowInstance::WindowInstance(Library& library, ClassNumber classNumber)
    : WindowObject(kWindowId), m_library(&library), m_classNumber(classNumber) {}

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
    options.toolbarLevel = level <= kLastToolbarLevel ? level : 0;
    options.largeToolbarButtons = (parts & kLargeToolbarBit) != 0;
    options.startingField = items.getClassColumn(kStartingFieldColumn);
    return options;
}

WindowInstance::~WindowInstance() {
    for (auto undo = m_heldUndoLog.rbegin(); undo != m_heldUndoLog.rend(); ++undo) (*undo)();
    if (m_menu107Installed) commandServices().showMenu(kStandardMenu107, false);
}

ItemScope WindowInstance::scope() const {
    return makeScopeRef(m_library, m_classNumber);
}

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
    window.buildFromClass(items);
    window.makeBands();
    if (window.m_options.menus) window_menus::installListedMenus(window, *window.m_options.menus);
    window.applyClassSettings(items);
    window.setTitle(window.classTitle(), window.evaluatedTitle());
    if (queueMethod && windowMethodExists(library, classNumber, 0))
        methodQueue().postFront(window.ownedMethod({&library, classNumber, 0}));
    // The fields take their values before they are open, so that none asks to be drawn on its own.
    window.redisplayAllFields();
    window.WindowObject::open();
    window.setEntryMode(entry_mode::kApplicationMode);
    if (!hidden) window.bringUpNew();
    return window;
}

void WindowInstance::bringUpNew() {
    if (m_options.openBehind)
        nativeWindow()->showBehindFront();
    else
        nativeWindow()->bringToFront(true);
}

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

int WindowInstance::statusBandHeight(const FontSpec& font) const {
    NativeDrawing measure;
    return measure.fontHeight(font) + kStatusBandMargin;
}

ScreenPoint WindowInstance::bandsRoom() const {
    ScreenPoint room{0, (m_options.menuBar ? screenMetrics().menuBarHeight : 0) +
                            (m_options.statusBar ? statusBandHeight(attributes().font) : 0)};
    if (m_madeToolbar) (isVertical(m_madeToolbar->position()) ? room.x : room.y) += m_madeToolbar->bandSize();
    return room;
}

void WindowInstance::makeBands() {
    using Band = WindowBands::Band;
    if (m_options.menuBar)
        bands().set(Band::MenuBar, std::make_unique<WindowMenuBar>(ScreenRect{}), screenMetrics().menuBarHeight);
    if (m_options.statusBar) {
        auto bar = std::make_unique<StatusBarField>(ScreenRect{});
        if (m_options.statusBarDescription) describeStatusBar(*bar, *m_options.statusBarDescription);
        const int height = statusBandHeight(bar->attributes().font);
        bands().set(Band::StatusBar, std::move(bar), height);
    }
    if (m_madeToolbar) placeToolbarBand(std::move(m_madeToolbar));
}

void WindowInstance::placeToolbarBand(std::unique_ptr<ToolbarBand> band) {
    constexpr WindowBands::Edge kEdges[] = {WindowBands::Edge::Top, WindowBands::Edge::Bottom, WindowBands::Edge::Left,
                                            WindowBands::Edge::Right};
    const WindowBands::Edge edge = kEdges[static_cast<int>(band->position()) - 1];
    const int size = band->bandSize();
    bands().set(WindowBands::Band::Toolbar, std::move(band), size, edge);
}

ToolbarBand* WindowInstance::toolbarBand() const {
    return ToolbarBand::of(*this);
}

int WindowInstance::toolbarPosition() const {
    const ToolbarBand* band = toolbarBand();
    return band ? static_cast<int>(band->position()) : 0;
}

namespace {

/// What a toolbar band adds to the window's width and height.
ScreenPoint roomOf(const ToolbarBand* band) {
    if (!band) return {};
    return isVertical(band->position()) ? ScreenPoint{band->bandSize(), 0} : ScreenPoint{0, band->bandSize()};
}

}  // namespace

bool WindowInstance::setToolbarPosition(int position) {
    if (position < 0 || position > static_cast<int>(ToolbarPosition::Right)) return false;
    if (position == toolbarPosition()) return true;
    std::unique_ptr<ToolbarBand> band;
    if (toolbarBand()) band.reset(static_cast<ToolbarBand*>(bands().take(WindowBands::Band::Toolbar).release()));
    const ScreenPoint before = roomOf(band.get());
    if (position == 0) band.reset();
    const auto edge = static_cast<ToolbarPosition>(position);
    if (band)
        band->setPosition(edge);
    else if (position != 0)
        band = ToolbarBand::ofClass(*m_library, m_classNumber, edge, m_options.largeToolbarButtons);
    const ScreenPoint after = roomOf(band.get());
    if (band) placeToolbarBand(std::move(band));
    growBy(after.x - before.x, after.y - before.y);
    return true;
}

WindowMenuBar* WindowInstance::menuBar() const {
    return WindowMenuBar::of(*this);
}

WindowMenuBar& WindowInstance::addMenuBar() {
    if (WindowMenuBar* bar = menuBar()) return *bar;
    auto made = std::make_unique<WindowMenuBar>(ScreenRect{});
    WindowMenuBar& bar = *made;
    const int height = screenMetrics().menuBarHeight;
    bands().set(WindowBands::Band::MenuBar, std::move(made), height);
    growBy(height);
    return bar;
}

void WindowInstance::removeMenuBar() {
    if (!menuBar()) return;
    const int height = bands().height(WindowBands::Band::MenuBar);
    bands().set(WindowBands::Band::MenuBar, nullptr, 0);
    growBy(-height);
}

void WindowInstance::describeStatusBar(StatusBarField& bar, const ClassStatusBar& description) const {
    if (!description.panes.empty()) bar.setPaneCount(static_cast<int32_t>(description.panes.size()));
    for (size_t i = 0; i < description.panes.size(); ++i) {
        const auto pane = static_cast<int32_t>(i) + 1;
        bar.setPaneFlags(pane, description.panes[i].flags, false);
        bar.setPaneWidth(pane, description.panes[i].width, false);
    }
    bar.setCurrentPane(std::max(description.currentPane, StatusBarField::kNoPane));
    if (description.font.name.empty() || description.font.size == 0) return;
    FontSpec font = attributes().font;
    setFontSpec(font, description.font.name, description.font.size, kVariableSwiss, 0, 0);
    bar.setFont(font, bar.attributes().textStyle);
}

StatusBarField* WindowInstance::statusBar() const {
    return StatusBarField::of(*this);
}

bool WindowInstance::showsStatusBar() const {
    const WindowBands* shown = bandsIfAny();
    return statusBar() && shown->height(WindowBands::Band::StatusBar) > 0;
}

StatusBarField& WindowInstance::showStatusBar() {
    StatusBarField* bar = statusBar();
    if (!bar) {
        auto made = std::make_unique<StatusBarField>(ScreenRect{});
        bar = made.get();
        bands().set(WindowBands::Band::StatusBar, std::move(made), 0);
    }
    bands().setHeight(WindowBands::Band::StatusBar, statusBandHeight(bar->attributes().font));
    return *bar;
}

void WindowInstance::hideStatusBar() {
    if (statusBar()) bands().setHeight(WindowBands::Band::StatusBar, 0);
}

void WindowInstance::setStatusBarFont(const FontSpec& font) {
    StatusBarField* bar = statusBar();
    if (!bar) return;
    bar->setFont(font, bar->attributes().textStyle);
    if (showsStatusBar()) bands().setHeight(WindowBands::Band::StatusBar, statusBandHeight(font));
}

void WindowInstance::growBy(int dx, int dy) {
    NativeWindow* native = nativeWindow();
    if (!native || (dx == 0 && dy == 0)) return;
    ScreenRect frame = native->getRect();
    frame.right += dx;
    frame.bottom += dy;
    native->moveRepaint(frame, true);
    // The window follows at once rather than when the window layer reports the new size.
    const ScreenRect client = windowManager().clientRect(native->handle());
    resize(client.width(), client.height());
}

ScreenRect WindowInstance::withScrollBars(ScreenRect client, int direction) const {
    // Each scroll bar widens the window by its width, less the pixel that it shares with the frame.
    constexpr int kBarAddition = ScrollBar::kThickness - 1;
    if (m_options.verticalScrollBar) client.right += direction * kBarAddition;
    if (m_options.horizontalScrollBar) client.bottom += direction * kBarAddition;
    return client;
}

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
    if (m_options.installsMenu107 && !services.menuIsShown(kStandardMenu107)) {
        services.showMenu(kStandardMenu107, true);
        m_menu107Installed = true;
    }
}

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
    if (title.size() > kMaxTitleLength) title.resize(kMaxTitleLength);
    return title;
}

void WindowInstance::buildFromClass(ItemList& items) {
    ClassLayout layout = classLayouts().layoutOf(items);
    m_background = std::move(layout.background);
    int right = layout.backgroundRight;
    int bottom = layout.backgroundBottom;
    for (FieldDefinition& definition : layout.fields) {
        std::unique_ptr<FieldObject> field = field_kinds::makeFromDefinition(std::move(definition), *this);
        if (!field || adoptedByGrid(*field)) continue;
        right = std::max(right, field->rect().right);
        bottom = std::max(bottom, field->rect().bottom);
        insertChild(std::move(field));
    }
    shareBackgroundWithGrids();
    // The range is in pixels, so the window scrolls by pixels, a line step at a time.
    setScrollSteps(1, 1, kScrollStep, kScrollStep);
    setScrollRange(0, 0, roundedRange(right), roundedRange(bottom));
}

void WindowInstance::coverInScrollRange(const ScreenRect& rect) {
    const ScrollSettings& scroll = scrollSettings();
    setScrollRange(scroll.minX, scroll.minY, std::max(scroll.maxX, roundedRange(rect.right)),
                   std::max(scroll.maxY, roundedRange(rect.bottom)));
}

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

void WindowInstance::shareBackgroundWithGrids() {
    m_backgroundHolders.clear();
    for (FieldObject* field : fields())
        if (field->adoptBackground(m_background)) m_backgroundHolders.push_back(field->fieldNumber());
}

bool WindowInstance::isHeldByGrid(const BackgroundItem& item) const {
    return item.container != 0 && std::ranges::find(m_backgroundHolders, item.container) != m_backgroundHolders.end();
}

bool WindowInstance::adoptedByGrid(const FieldObject& field) {
    if (field.containerNumber() == 0) return false;
    FieldObject* grid = findField(field.containerNumber());
    return grid && grid->adoptColumn(field.definition());
}

std::string WindowInstance::classTitle() {
    ItemList items(*this);
    return std::string(items.getClassTitle().view());
}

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

FieldObject* WindowInstance::findField(int32_t n) const {
    for (FieldObject* field : fields())
        if (n >= ItemList::kIdentityBase ? field->number() == n : field->fieldNumber() == n) return field;
    return nullptr;
}

void WindowInstance::redisplayAllFields() {
    for (FieldObject* field : fields()) field->redisplayValue();
}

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
    m_sizeDeltaX = static_cast<int16_t>(m_sizeDeltaX + getContentRect().width() - before.width());
    m_sizeDeltaY = static_cast<int16_t>(m_sizeDeltaY + getContentRect().height() - before.height());
}

bool WindowInstance::holdUndoLog(std::vector<std::function<void()>>& log) {
    std::ranges::move(log, std::back_inserter(m_heldUndoLog));
    log.clear();
    return true;
}

void WindowInstance::notify(int32_t code, int32_t a, int32_t b) {
    if (code == kActivationChanged) activationChanged(a != 0);
    WindowObject::notify(code, a, b);
}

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
    if (mode == HitMode::Acceptance && !hitRequest()) return nullptr;
    return WindowObject::objectAt(point, mode);
}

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

bool WindowInstance::heldByFrontWindow() const {
    const WindowInstance* front = topWindowInstance();
    return front && front != this && !front->m_options.clicksBehindAllowed && ModeEvent::waitingFor(*front);
}

bool WindowInstance::isFrontWindow() const {
    return nativeWindow() && nativeWindow() == frontWindow();
}

void WindowInstance::paintBackground(const BackgroundItem& item, const PaneView& view) {
    // The background lies among the fields, below and beside the bands along the top and left edges.
    paintBackgroundItem(*drawing(), item, childOffset(view), attributes().font);
}

void WindowInstance::paintPane(const PaneView& view, const ScreenRect& clip) {
    NativeDrawing* record = drawing();
    if (!record) return WindowObject::paintPane(view, clip);
    // One pass for the background and every field: each field's own pass joins it and only narrows the clip.
    DrawingPass pass(*record, clip);
    for (const BackgroundItem& item : m_background)
        if (!isHeldByGrid(item)) paintBackground(item, view);
    // Fields on the window's fresh background, with nothing drawn under them, leave it as it is.
    std::optional<FreshFill> fresh;
    if (paneJustFilled() && m_background.empty()) {
        fresh.emplace(*record, clip);
        if (const WindowBands* bands = bandsIfAny())
            for (const auto band :
                 {WindowBands::Band::MenuBar, WindowBands::Band::StatusBar, WindowBands::Band::Toolbar})
                fresh->cover(bands->rectOf(band).translated(view.offset));
    }
    WindowObject::paintPane(view, clip);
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

FieldMethodBinding WindowInstance::fieldMethod(int32_t n) const {
    if (n > 0)
        if (FieldObject* field = findField(n); field && field->methodBinding()) return *field->methodBinding();
    return {m_library, m_classNumber, n};
}

void WindowInstance::bindFieldMethod(int32_t n, const FieldMethodBinding& method) {
    FieldObject* field = findField(n);
    if (!field) return;
    const FieldMethodBinding own{m_library, m_classNumber, n};
    field->setMethodBinding(method == own ? std::nullopt : std::optional<FieldMethodBinding>(method));
}

void WindowInstance::showFieldHelp(FieldObject& field, ScreenPoint point) {
    constexpr int kForDisabled = 1, kForChecked = 2;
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

void WindowInstance::fieldValueChanged(FieldObject& field) {
    redisplayFollowingFields(field);
    const std::optional<ListLine> line = precedingListRow(field);
    if (!line) return;
    for (FieldObject* shown : fields())
        if (shown->shownList() == line->list && shown->isOpen()) shown->invalidate(true, false);
}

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
    while (at != all.begin()) {
        const FieldObject* before = asField((--at)->get());
        if (!before) return std::nullopt;
        if (std::ranges::find(kListLikeKinds, before->objectKind()) != std::end(kListLikeKinds))
            return currentLineOf(before);
        if (!before->redisplaysAfterChange()) return std::nullopt;
    }
    return std::nullopt;
}

void WindowInstance::queueMethod(const FieldMethodBinding& method) {
    if (method.library && windowMethodExists(*method.library, method.classNumber, method.methodNumber))
        methodQueue().postFront(ownedMethod(method));
}

std::unique_ptr<MethodInstance> WindowInstance::ownedMethod(const FieldMethodBinding& method) {
    auto made = std::make_unique<MethodInstance>(method.library, method.classNumber, method.methodNumber);
    made->setOwnerWindow(*this);
    return made;
}

void WindowInstance::setEntryMode(int32_t mode) {
    if (mode == entry_mode::kApplicationMode) {
        mode = ModeEvent::queuedMode();
        if (mode == entry_mode::kNone && m_options.staysInEntry) mode = entry_mode::kEntry;
    }
    m_entryMode = mode;
    if (mode == entry_mode::kNone) return;
    const bool fromStart = (mode == entry_mode::kEntry || mode == entry_mode::kImport) && m_options.startingField > 0;
    FieldObject* candidate = nullptr;
    for (FieldObject* field : fields()) {
        // Reaching the starting field drops a field found before it.
        if (fromStart && field->fieldNumber() == m_options.startingField) candidate = nullptr;
        if (candidate || field->flagB() || !field->canEnter()) continue;
        candidate = field;
    }
    if (!candidate) return;
    // A window behind the top one only notes the field; the user's focus stays where it is.
    if (NativeWindow* native = nativeWindow()) native->setCurrentField(candidate);
    const ScreenObject* focus = currentField();
    if (topWindowInstance() == this || (focus && focus->nativeWindow() == nativeWindow())) setCurrentField(candidate);
}

bool WindowInstance::finishModeStep(bool accept) {
    ModeEvent* entry = ModeEvent::waitingFor(*this);
    if (!entry) return false;
    if (accept)
        if (FieldObject* field = asField(currentField()); field && field->window() == this) {
            const bool typed = field->isModified();
            const FieldCommit stored = field->commit();
            if (!stored.stored) {
                tellRefusal(stored);
                return false;
            }
            if (typed && entry->mode() == entry_mode::kFind)
                recordCommandState().promptedFindField = field->valueItem();
        }
    if (entry->mode() == entry_mode::kFind && !findStepEnds(accept)) return false;
    if (accept && entry->mode() == entry_mode::kEntry && holdsDuplicate()) {
        alertMessage(static_cast<int32_t>(kDuplicateValue));
        return false;
    }
    execution().commandFlag = accept;
    if (accept && entry->mode() == entry_mode::kEntry) Service<EntryAcceptance>::get().entryAccepted();
    entry->finish(accept ? event_code::kAccept : event_code::kCancel);
    return true;
}

bool WindowInstance::findStepEnds(bool accept) {
    if (accept) {
        const ItemRef findField = recordCommandState().promptedFindField;
        if (!findField.isEmpty() && runFind(find_command::kPrompted, findField) == 0) return true;
        alertMessage(static_cast<int32_t>(findField.isEmpty() ? kNothingToFindBy : kNothingFound));
    }
    // The fields show empty records again, ready for another value to find by, or for what comes after the find.
    clearMainAndConnectedRecords();
    redisplayAllFields();
    return !accept;
}

bool WindowInstance::holdsDuplicate() {
    RecordContext& context = currentRecordContext();
    if (!context.isPrepareInForce()) return false;
    const bool editing = recordCommandState().prepareMode == 0;
    for (FieldObject* field : fields()) {
        const bool checked = field->objectKind() == kTextField &&
                             field->definition().option(field_option::kUniqueCheck) &&
                             !field->definition().option(field_option::kUniqueExempt);
        if (!checked || field->valueItem().isEmpty() || !isIndexedField(context, field->valueItem())) continue;
        if (context.indexValueExists(field->valueItem(), editing)) return true;
    }
    return false;
}

void WindowInstance::processEvent(Event& event, EventSlot& slot) {
    // The tooltip timer of a toolbar band may run on this window.
    if (auto* app = dynamic_cast<AppEvent*>(&event); app && slot.isEmpty() && app->code() == AppEventCode::Timer &&
                                                     nativeWindow() && app->window() == nativeWindow() &&
                                                     routeHoverTimer(&toolbarManager(), nativeWindow()->handle())) {
        slot.setNull();
        return;
    }
    if (slot.isEmpty() && !routeEvent(event)) {
        slot.setNull();
        return;
    }
    if (auto* app = dynamic_cast<AppEvent*>(&event);
        app && app->code() == AppEventCode::MouseMove && nativeWindow() && app->window() == nativeWindow())
        if (ToolbarBand* band = toolbarBand()) band->hover(app->point());
    if (auto* app = dynamic_cast<AppEvent*>(&event); app && slot.isEmpty() && app->code() == AppEventCode::Key) {
        const KeyNumber key = app->key().virtualKey();
        const bool accept = key == KeyNumber::Enter || key == KeyNumber::KeypadEnter;
        const bool cancel = key == KeyNumber::Escape;
        if ((accept || cancel) && ModeEvent::waitingFor(*this)) {
            finishModeStep(accept);
            slot.setNull();
            return;
        }
    }
    WindowObject::processEvent(event, slot);
}

std::optional<WindowInstance*> WindowInstance::activatedWindow(const UiEvent& event) {
    const ScreenObject* target = event.target();
    NativeWindow* native = target ? target->nativeWindow() : event.window();
    if (!isOpenWindow(native)) return std::nullopt;
    auto* instance = dynamic_cast<WindowInstance*>(native->windowObject());
    return instance ? instance : this;
}

bool WindowInstance::isOneOfTwoFrontWindows() const {
    constexpr size_t kFrontWindows = 2;
    const std::vector<WindowInstance*> all = windowInstances();
    const auto end = all.begin() + static_cast<std::ptrdiff_t>(std::min(all.size(), kFrontWindows));
    return std::find(all.begin(), end, this) != end;
}

bool WindowInstance::routeEvent(Event& event) {
    auto* ui = dynamic_cast<UiEvent*>(&event);
    if (!ui) return true;
    // The user works in the front window again: a mode that another window started (design, a data-file check)
    // ends.
    if (isFrontWindow() && shellHost().modeFlag()) shellHost().leaveMode();
    EventDescription described;
    if (event.serial() == m_lastRoutedSerial || !event.describe(described)) return true;
    constexpr int32_t kFirstRepeatedKind = 1, kLastRepeatedKind = 2;
    if (!isRoutedEvent(described.category, described.eventNumber)) return true;
    m_lastRoutedSerial = event.serial();
    if (currentRecordContext().failed()) return false;
    bool heldBehind = false;
    if (described.category == kWindowActivationKind) {
        const std::optional<WindowInstance*> activated = activatedWindow(*ui);
        if (!activated) return true;
        if (*activated != this) return (*activated)->routeEvent(event);
        heldBehind = isOneOfTwoFrontWindows() && heldByFrontWindow();
    }
    FieldObject* field = described.item >= ItemList::kIdentityBase ? findField(described.item) : nullptr;
    // A DDE event concerns a field of the front window only.
    if (described.category == kDdeKind && !isFrontWindow()) field = nullptr;
    const int32_t number = field ? field->fieldNumber() : 0;
    if (described.category >= kFirstRepeatedKind && described.category <= kLastRepeatedKind && field &&
        routingMemory().repeatsLastReport(*field))
        return true;
    constexpr int32_t kFirstWindowKind = 11, kLastWindowKind = 12;
    if (described.category >= kFirstWindowKind && described.category <= kLastWindowKind &&
        routingMemory().repeatsLastWindowReport(*this))
        return true;
    const RoutePlan plan = planRoute({.kind = described.category,
                                      .code = ui->code(),
                                      .hasField = number > 0,
                                      .fieldClass = field ? fieldTypeClass(*field) : -1,
                                      .fieldDisabled = field && field->isDisabled(),
                                      .mode = m_entryMode,
                                      .byReturnKey = described.key.virtualKey() == KeyNumber::Enter,
                                      .shortcutsOff = execution().keyboardShortcutsOff,
                                      .heldBehind = heldBehind});
    const bool controlRuns = plan.windowMethods && !m_controlMethod.isEmpty();
    const bool librariesRun = plan.windowMethods && anyLibraryControlMethod();
    const bool fieldMethods = plan.fieldMethod && number > 0;
    // A field inside a container field also runs the container's method, after its own; a grid's cell is the field
    // of its column inside the grid.
    const int32_t cell = field ? field->cellFieldNumber(*ui) : 0;
    const int32_t own = cell > 0 ? cell : number;
    const int32_t container = !fieldMethods ? 0 : cell > 0 ? number : field->containerNumber();
    const std::optional<FieldMethodBinding> fieldHandler =
        fieldMethods ? getFieldMethod(*this, own, true) : std::nullopt;
    const std::optional<FieldMethodBinding> containerHandler =
        container > 0 ? getFieldMethod(*this, container, true) : std::nullopt;
    const bool fieldRuns = fieldHandler.has_value();
    const RoutedEvent routed{*ui, described, plan, field, own};
    if (!controlRuns && !fieldRuns && !containerHandler && !librariesRun) {
        // An event that runs no method is the current event at once, and data entry takes a step that neither
        // accepts nor cancels.
        shellHost().setCurrentEventParameters(eventParameters(routed));
        ModeEvent::continueEntry();
        return true;
    }
    // The methods of an activation or a move between fields run before the event goes on. A wait behind them ends
    // that run, so that whatever was queued before them stays where it is.
    if (plan.followingEvent)
        methodQueue().postFront(std::make_unique<WaitEvent>(WaitEvent::Condition::MethodQueueIdle));
    // Each goes to the front of the queue, so they run in the reverse order: the field's method, its container's,
    // the window's control method, the libraries' and, behind them all, command 701.
    methodQueue().postFront(std::make_unique<MenuCommandEvent>(window_order::kBringForwardCommand));
    // The window's own library's method runs first, then those of the libraries that hear of others' events.
    if (librariesRun) appDialogs()->startLibraryNotifications(appDialogs()->findByFile(&library()));
    if (controlRuns) queueMethod({m_controlMethod.library, m_controlMethod.classNumber, m_controlMethod.methodNumber});
    if (containerHandler) queueMethod(*containerHandler);
    if (fieldRuns) queueMethod(*fieldHandler);
    methodQueue().postFront(std::make_unique<EventParametersEvent>(eventParameters(routed)));
    // While the debugger holds the application's mode, the queue dropped them, and what it holds stays held.
    if (plan.followingEvent && !shellHost().modeFlag()) Service<MethodQueueHooks>::get().run(methodQueue());
    return true;
}

EventParameters WindowInstance::eventParameters(const RoutedEvent& routed) {
    EventParameters parameters;
    parameters.kind = routed.described.category;
    // Every event gives the methods its own code, an object's report too: the pointer entering a button (52) is
    // never taken for a press on it (16).
    parameters.eventCode = routed.plan.acceptedByReturn ? routed.plan.code : routed.event.code();
    // While the run's event code stands for a current-record command, every routed event carries it.
    constexpr int32_t kFirstRecordCode = 5001, kLastRecordCode = 5100;
    if (const EventParameters* current = shellHost().currentEventParameters();
        current && current->eventCode >= kFirstRecordCode && current->eventCode <= kLastRecordCode)
        parameters.eventCode = current->eventCode;
    parameters.itemNumber = routed.own;
    parameters.extra = routed.plan.useCurrentField ? outermostFieldNumber(routed.field) : routed.own;
    parameters.object = handleOf(this);
    FieldObject* valued = routed.plan.useCurrentField ? asField(currentField()) : routed.field;
    if (const auto* drop = dynamic_cast<const DropEvent*>(&routed.event)) {
        // A drop tells of what it was dropped on, whatever field is current: the value is that object's data
        // reference.
        if (!drop->targetReference().isEmpty()) parameters.value.setItemReference(drop->targetReference());
    } else if (valued) {
        // The value names the field's data item, through which the methods read it (a list's click gives the list,
        // a grid's row events the grid's list); a field event also names the item in its text.
        if (const ItemRef& item = valued->valueItem(); !item.isEmpty()) {
            parameters.value.setItemReference(item);
            if (routed.plan.useCurrentField || isFieldEventKind(routed.described.category))
                parameters.setText(itemNames().getItemName(item).view());
        }
    }
    // The activation of a window tells the methods which class the window is of.
    if (routed.described.category == kWindowActivationKind)
        parameters.setText(library().className(classNumber()).view());
    // A DDE event tells the methods the item that it carries.
    if (const Event* dde = routed.event.chained();
        routed.described.category == kDdeKind && dde && dde->kind() == EventKind::Dde) {
        EventParameters carried;
        if (dde->describeParameters(carried)) parameters.setText(carried.text());
    }
    // A list's Return that accepts gives its own key, 28, as the accepting key.
    parameters.key = routed.described.key;
    parameters.detail = routed.event.clone();
    return parameters;
}

int32_t WindowInstance::outermostFieldNumber(const ScreenObject* object) const {
    while (object && object->parent() && object->parent() != this) object = object->parent();
    const auto* field = object && object->parent() == this ? dynamic_cast<const FieldObject*>(object) : nullptr;
    return field ? field->fieldNumber() : 0;
}

FieldObject* findFieldObject(const WindowInstance& window, int32_t n) {
    return window.findField(n);
}

void openWindowInstanceOfClass(Library& library, ClassNumber classNumber) {
    if (WindowInstance* open = findWindowInstanceOfClass(&library, classNumber)) {
        open->nativeWindow()->bringToFront(true);
        return;
    }
    (void)WindowInstance::openInstance(library, classNumber, false, true);
}

WindowInstance* findWindowByKey(uint32_t serial) {
    for (WindowInstance* window : windowInstances())
        if (window->serial() == serial) return window;
    return nullptr;
}

std::vector<WindowInstance*> windowInstances(bool includeClosing) {
    std::vector<WindowInstance*> found;
    for (NativeWindow* window = firstWindowList().front(); window; window = window->nextInList()) {
        if (window->windowId() != WindowInstance::kWindowId) continue;
        if (!includeClosing && (window->isClosing() || window->isDestroyed())) continue;
        if (auto* instance = dynamic_cast<WindowInstance*>(window->windowObject())) found.push_back(instance);
    }
    return found;
}

WindowInstance* topWindowInstance() {
    const std::vector<WindowInstance*> all = windowInstances();
    return all.empty() ? nullptr : all.front();
}

WindowInstance* findWindowInstanceOfClass(const Library* library, ClassNumber classNumber) {
    for (WindowInstance* window : windowInstances())
        if (&window->library() == library && window->classNumber() == classNumber) return window;
    return nullptr;
}

int32_t fieldNumberOfObject(const WindowInstance& window, int32_t childIdentifier) {
    for (FieldObject* field : window.fields())
        if (field->number() == childIdentifier) return field->fieldNumber();
    return 0;
}

bool isListLikeField(const FieldObject& field) {
    constexpr int32_t kListLikeKinds[] = {1027, 1030, 1033, 1035};
    return std::ranges::find(kListLikeKinds, field.objectKind()) != std::end(kListLikeKinds);
}

void refreshListLikeField(FieldObject& field) {
    if (isListLikeField(field)) field.redisplayValue();
}

namespace {

std::optional<NamedField> fieldByNumber(std::string_view digits) {
    int32_t number = 0;
    const auto [end, failure] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (failure != std::errc() || end != digits.data() + digits.size() || number <= 0) return std::nullopt;
    WindowInstance* top = topWindowInstance();
    FieldObject* field = top ? top->findField(number) : nullptr;
    if (!field) return std::nullopt;
    return NamedField{top, field};
}

}  // namespace

std::optional<NamedField> findFieldByName(const ItemScope& scope, std::string_view text, bool allWindows,
                                          bool preferEnabled) {
    if (text.empty()) return std::nullopt;
    if (text.front() >= '0' && text.front() <= '9') return fieldByNumber(text);
    const std::optional<ItemRef> item = itemNames().resolveItemName(scope, text);
    if (!item || item->isEmpty()) return std::nullopt;
    std::optional<NamedField> disabled;
    std::vector<WindowInstance*> windows = windowInstances();
    if (!allWindows && !windows.empty()) windows.resize(1);
    for (WindowInstance* window : windows)
        for (FieldObject* field : window->fields()) {
            if (!field->valueItem().sameItem(*item)) continue;
            if (!preferEnabled || !field->isDisabled()) return NamedField{window, field};
            if (!disabled) disabled = NamedField{window, field};
        }
    return disabled;
}

std::optional<FieldMethodBinding> getFieldMethod(const WindowInstance& window, int32_t n, bool requireCode) {
    const FieldMethodBinding method = window.fieldMethod(n);
    if (method.isEmpty() || !method.library) return std::nullopt;
    if (requireCode && !windowMethodExists(*method.library, method.classNumber, method.methodNumber))
        return std::nullopt;
    return method;
}

bool windowMethodExists(Library& library, ClassNumber classNumber, int32_t methodNumber) {
    // A method's place in the class's method list is its number, as the method engine runs it; selecting past the
    // end would grow the list.
    MethodList methods(library, classNumber);
    if (methodNumber < 0 || methodNumber >= methods.rowCount()) return false;
    methods.selectRow(methodNumber);
    return methods.codeBytes().size() > method_code::kReservedBytes;
}

}  // namespace pardo
