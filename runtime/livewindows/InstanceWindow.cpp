/*
 * Carries the notation's requests to one open window: its title, box, scrolling, split, bars and
 * fields. The window is reached through instance(), which checks that it is still the same one and
 * on show, or directly through m_open. Many methods use either without a null check, so callers
 * must have had true from isLive() first. Foreground fields and background objects are told apart
 * by number alone, and the object made for each is kept for later requests. Fields read their
 * definitions through itemsOf(), which shares one item list among them and rebuilds it when a
 * library has noted a change.
 */
#include "runtime/livewindows/InstanceWindow.h"

#include <algorithm>

#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/fields/FieldObject.h"
#include "runtime/foundation/items/ItemPlaces.h"
#include "runtime/livewindows/InstanceBackground.h"
#include "runtime/livewindows/InstanceField.h"
#include "runtime/livewindows/InstanceMenuBar.h"
#include "runtime/livewindows/InstanceStatusBar.h"
#include "runtime/livewindows/OpenWindowAttributes.h"
#include "runtime/shell/toolbars/ToolbarBand.h"

namespace pardo::live_windows {

// The serial is noted here so that instance() can later tell this window from another that its
// handle might lead to.
InstanceWindow::InstanceWindow(WindowInstance& window)
    : m_window(window),
      m_open(window),
      m_serial(window.serial()),
      m_statusBar(makeInstanceStatusBar(window)),
      m_menuBar(makeInstanceMenuBar(window)) {}

InstanceWindow::~InstanceWindow() = default;

std::string InstanceWindow::className() const {
    WindowInstance* window = instance();
    if (!window) return {};
    return std::string(window->library().className(window->classNumber()).view());
}

void InstanceWindow::setTitle(std::string_view calculation) {
    WindowInstance& window = *instance();
    // The title is set twice because evaluatedTitle() takes no argument and works from what the
    // window holds. The calculation goes in first, standing in for its own result, and the second
    // call replaces that with the evaluated text.
    window.setTitle(calculation, calculation);
    window.setTitle(calculation, window.evaluatedTitle());
}

paths::LiveBox InstanceWindow::box() const {
    return boxOf(native().getRect(), workAreaTop());
}

bool InstanceWindow::setEdge(paths::LiveEdge edge, int32_t value) {
    using paths::LiveEdge;
    const int top = workAreaTop();
    if (drawsOwnFrame() && (edge == LiveEdge::Height || edge == LiveEdge::Width)) return true;
    ScreenRect frame = native().getRect();
    // The native frame is measured from above the work area, while edges are given from the work
    // area's top. With that top at 40, a frame at 100 is handed to withEdge() as 60, and a new top
    // of 10 becomes 50 again below. Only the vertical edges need the shift.
    frame.top -= top;
    frame.bottom -= top;
    std::optional<ScreenRect> moved = withEdge(frame, edge, value);
    if (!moved) return false;
    moved->top += top;
    moved->bottom += top;
    native().moveRepaint(*moved, true);
    return true;
}

MemHandle InstanceWindow::classData() const {
    ItemList items(m_open);
    return items.hasRow() ? items.packedRow() : MemHandle();
}

void InstanceWindow::scrollTo(bool vertical, int32_t value) {
    // Each pane keeps its place along the other axis. A pane at column 2, row 9 goes to column 2,
    // row 5 for a vertical 5, and to column 5, row 9 for a horizontal 5.
    for (const auto& pane : m_open.panes())
        m_open.scrollPaneTo(*pane, vertical ? pane->column : value, vertical ? value : pane->row);
}

bool InstanceWindow::setSplitPosition(bool vertical, int32_t value) {
    PaneScrollBars* bars = m_open.scrollBars();
    if (!bars) return false;
    const int32_t before = m_open.splitPosition(vertical);
    // A negative value on a window that is split goes in two steps, first to 0 and then to the
    // value itself. The 0 sits in a variable of its own, so value reaches the second call
    // unchanged.
    if (value < 0 && before > 0) {
        int32_t atStart = 0;
        bars->setSplit(vertical, atStart);
    }
    bars->setSplit(vertical, value);
    // Compared with the position before and not with the value asked for, since the bar may settle
    // on another. Setting the position that the window already has answers false.
    return m_open.splitPosition(vertical) != before;
}

bool InstanceWindow::classAttribute(PropertyRequest& request) {
    WindowInstance& window = *instance();
    ItemList items(window);
    if (!openWindowClassAttribute(items, request)) return false;
    // Done after the request has gone through, as the window takes its colours from the items that
    // the assignment has just changed.
    if (takenAssignment(request)) takeClassColours(window, items);
    return true;
}

paths::ToolbarPlace InstanceWindow::toolbarBand() const {
    ToolbarBand* band = instance() ? instance()->toolbarBand() : nullptr;
    if (!band) return {};
    return {.container = band->toolbar().container(), .number = band->toolbar().number(), .window = m_serial};
}

void InstanceWindow::setMenuBar(bool shown) {
    if (shown)
        m_open.addMenuBar();
    else
        m_open.removeMenuBar();
}

std::vector<int32_t> InstanceWindow::fieldNumbers(bool background) const {
    std::vector<int32_t> numbers;
    if (background) return backgroundNumbers();
    for (FieldObject* field : instance()->fields())
        if (field->containerNumber() == 0) numbers.push_back(field->fieldNumber());
    std::ranges::sort(numbers);
    return numbers;
}

// Numbers above kFirstBackground are background objects and those from 1 to just below
// kIdentifierBase are fields; the rest give null. The pointer stays good while its object lasts,
// because the vector holds unique_ptrs and moves those, not the members, when it grows or shrinks.
paths::LiveField* InstanceWindow::field(int32_t number) const {
    if (number > kFirstBackground) return backgroundObject(number);
    if (number < 1 || number >= kIdentifierBase) return nullptr;
    // Requests come in runs on a few fields: those reached before are looked at first.
    for (const auto& field : m_liveFields)
        if (field->lasts() && field->number() == number) return field.get();
    FieldObject* object = m_open.findField(number);
    if (!object) return nullptr;
    // Members whose objects have gone are cleared out just before a new one is added, which keeps
    // the list from growing as fields come and go.
    std::erase_if(m_liveFields, [](const auto& field) { return !field->lasts(); });
    return m_liveFields.emplace_back(makeInstanceField(const_cast<InstanceWindow&>(*this), *object)).get();
}

// Fields are searched first, those in containers included, and then the class's items, where only
// a background item counts. The answer is 0 when neither has the identifier.
int32_t InstanceWindow::numberOfIdentifier(int32_t identifier) const {
    for (FieldObject* field : instance()->fields())
        if (field->definition().identifier == identifier) return field->fieldNumber();
    ItemList items(m_open);
    const bool found = items.selectItemByIdent(identifier) && items.isBackgroundKind();
    return found ? items.currentItem() : 0;
}

bool InstanceWindow::removeField(int32_t number) {
    WindowInstance& window = *instance();
    // kFirstBackground itself is let in here but then refused, since the background numbers start
    // one above it.
    if (number >= kFirstBackground) {
        if (!isBackgroundObject(number)) return false;
        window.removeField(number);
        return true;
    }
    FieldObject* field = number >= 1 && number < kIdentifierBase ? window.findField(number) : nullptr;
    // A field that lies in a grid is not removed on its own.
    if (!field || field->containerNumber() != 0) return false;
    window.removeField(number);
    return true;
}

int32_t InstanceWindow::addField(const NewField& field) {
    const ScreenRect rect = ScreenRect::ofSize(field.box.left, field.box.top, field.box.width, field.box.height);
    return instance()->addFieldOfKind(field.kind, rect, placeBefore(field.before),
                                      {.flagB = field.optionB, .flagA = field.optionA});
}

int32_t InstanceWindow::addCopy(LiveWindow& source, int32_t number, int32_t before) {
    // The source may be another kind of LiveWindow, or one that has closed; both end in 0, as does
    // a number that it has no field for.
    auto* window = dynamic_cast<InstanceWindow*>(&source);
    WindowInstance* from = window ? window->instance() : nullptr;
    if (!from || !from->findField(number)) return 0;
    return instance()->copyFieldFrom(*from, number, placeBefore(before), true);
}

int32_t InstanceWindow::addClassField(Library& library, int32_t classNumber, int32_t number, int32_t before) {
    return instance()->addClassField(library, classNumber, number, placeBefore(before), true);
}

void InstanceWindow::classItemAdded(int32_t number) {
    // Checks for a closed window itself, unlike the other additions, and then does nothing.
    if (WindowInstance* window = instance()) window->showClassItem(number);
}

// Skips the search when the list still stands where this field's last request left it. Suppose a
// field with identifier 31 and number 4, and a list of 12 items standing at 2: the search moves it
// to item 5 and {31, 4, 12, 5} is kept. The next request builds the same four values and returns
// at once. Another field's request in between moves the list, so the values differ and the search
// is made again.
ItemList* InstanceWindow::itemsOf(const FieldObject& field) {
    if (!m_items || m_itemsChangeCount != item_places::changeCount()) openItems();
    ItemList& items = *m_items;
    const Selection now{field.definition().identifier, field.fieldNumber(), items.foregroundCount(),
                        items.currentItem()};
    if (now == m_selection) return &items;
    // Cleared before the search, so that a failed one leaves no earlier selection to be matched.
    m_selection = {};
    if (!items.selectItemByIdent(now.identifier)) return nullptr;
    m_selection = now;
    // The item in now was read before the search moved the list, so it is replaced by the one
    // found.
    m_selection.item = items.currentItem();
    return &items;
}

std::vector<int32_t> InstanceWindow::backgroundNumbers() const {
    std::vector<int32_t> numbers;
    ItemList items(m_open);
    const int count = items.backgroundCount();
    for (int32_t number = kFirstBackground + 1; number <= kFirstBackground + count; ++number)
        if (items.selectItem(number) && items.itemOrder() == 0) numbers.push_back(number);
    return numbers;
}

paths::LiveField* InstanceWindow::backgroundObject(int32_t number) const {
    ItemList items(m_open);
    if (!items.selectItem(number) || !items.isBackgroundKind() || items.itemOrder() != 0) return nullptr;
    const int32_t identifier = items.itemIdent();
    // Kept by identifier and not by number, so an object whose number shifts as others come and go
    // is still answered by the same member. The lookup makes an empty slot the first time, which
    // is filled below.
    std::unique_ptr<WindowMember>& object = m_backgroundObjects[identifier];
    if (!object) object = makeInstanceBackground(const_cast<InstanceWindow&>(*this), identifier);
    return object.get();
}

bool InstanceWindow::isBackgroundObject(int32_t number) const {
    const std::vector<int32_t> numbers = backgroundNumbers();
    return std::ranges::find(numbers, number) != numbers.end();
}

void InstanceWindow::openItems() {
    WindowInstance& window = m_open;
    std::shared_ptr<RowValue> row;
    // The library's hold is released as soon as the read succeeds; from then on the shared row
    // alone keeps the data. A failed read has nothing to release.
    if (window.library().readClassData(window.classNumber(), row) == DataFileError::None)
        window.library().releaseClassData(window.classNumber());
    m_items.reset();
    m_items.emplace(std::move(row), window.scope(), false);
    // Noted after the read, so that a change counted during it does not make the next request open
    // the list again.
    m_itemsChangeCount = item_places::changeCount();
    m_selection = {};
}

}  // namespace pardo::live_windows
