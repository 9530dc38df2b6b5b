/*
 * Lists the items of a layout view, one line per item in four columns, and makes the item of a
 * clicked line the view's current one. Each line carries its item number as its datum, which ties
 * the list to the view in both directions. `findOrCreate` opens the window, `build` fills it, and
 * `refresh` later renews the whole list or a single line. The view is held through a handle and
 * looked up anew in each method that needs it, so the window copes with a view that goes first.
 */
#include "runtime/design/layout/FieldListWindow.h"

#include <algorithm>
#include <array>

#include "runtime/design/layout/DesignWindows.h"
#include "runtime/design/layout/LayoutView.h"
#include "runtime/fieldkinds/ListFields.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/library/Library.h"

namespace pardo {
namespace {

constexpr std::array<PlaceholderRow, 1> kPlaceholders = {{{FieldListWindow::kList, ControlFieldKind::List}}};
const BuiltInWindowRow kFieldListRow{.windowId = FieldListWindow::kWindowId,
                                     .templateId = FieldListWindow::kWindowId,
                                     .opener = OpenerRule::Fresh,
                                     .owner = OwnerRule::None,
                                     .placeholders = kPlaceholders};

constexpr TextId kWindowTitle{4001}, kReportTitle{5007};
constexpr TextId kWindowHeading{4102}, kReportHeading{5452};
constexpr char kSeparator = HeadedListField::kColumnSeparator;

using Mode = ItemList::DisplayMode;
/// The display mode of a report item's first column: its line.
constexpr auto kLineMode = Mode::Top;

// Returns an owned string, so that `lineOf` can join several texts with `+`.
std::string shown(ItemList& items, Mode mode) {
    return std::string(items.itemDisplayText(mode).view());
}

}  // namespace

FieldListWindow::FieldListWindow(const BuiltInWindowRow& row, Library* library, LayoutView& view)
    : BuiltInWindow(row, library), m_view(handleOf(static_cast<ScreenObject*>(&view))) {}

// A view has one field list at a time: the one it remembers is brought to the front, and a new one
// is handed to the view to remember.
FieldListWindow* FieldListWindow::findOrCreate(LayoutView& view) {
    if (FieldListWindow* open = view.fieldListWindow()) {
        if (NativeWindow* native = open->nativeWindow()) native->bringToFront(true);
        return open;
    }
    FieldListWindow* made = openDesignWindow<FieldListWindow>(kFieldListRow, &view.library(), view);
    if (made != nullptr && made->nativeWindow() != nullptr) made->nativeWindow()->setOwnerObject(&view, false);
    view.keepFieldListWindow(made);
    return made;
}

LayoutView* FieldListWindow::view() const {
    return liveViewOf<LayoutView>(m_view);
}

// Also false once the view has gone.
bool FieldListWindow::isReport() const {
    const LayoutView* shownView = view();
    return shownView != nullptr && shownView->isReport();
}

// Null when the control is missing or is no headed list; callers check for it.
HeadedListField* FieldListWindow::list() const {
    return dynamic_cast<HeadedListField*>(findChild(kList));
}

std::unique_ptr<ScreenObject> FieldListWindow::makePlaceholderField(const PlaceholderRow& placeholder,
                                                                    const ScreenRect& rect) {
    auto lines =
        std::make_unique<HeadedListField>(placeholderRequest(placeholder, rect, PlaceholderFrame::BorderAndScroll));
    std::string heading(resourceText(isReport() ? kReportHeading : kWindowHeading));
    // The heading text separates its columns with commas, while the list expects its own
    // separator.
    std::ranges::replace(heading, ',', kSeparator);
    lines->setHeading(heading);
    return lines;
}

void FieldListWindow::build() {
    updateTitle();
    refresh(0);
}

void FieldListWindow::updateTitle() {
    LayoutView* shownView = view();
    NativeWindow* native = nativeWindow();
    if (shownView == nullptr || native == nullptr) return;
    const std::string name(shownView->library().className(shownView->classNumber()).view());
    native->setTitle(fillText(isReport() ? kReportTitle : kWindowTitle, name).view());
}

// An empty result means that the item gets no line when the list is filled. Every other line has
// three separators, so its texts stay under the four headings; columns without a text are left
// empty.
std::string FieldListWindow::lineOf(ItemList& items) const {
    if (items.isKind32()) {
        std::string details = shown(items, Mode::Parameter);
        // Each backslash becomes two spaces, and the search resumes behind them: `a\b\c` turns
        // into `a  b\c`, then `a  b  c`.
        for (size_t at = details.find('\\'); at != std::string::npos; at = details.find('\\', at + 2))
            details.replace(at, 1, "  ");
        return shown(items, Mode::Name) + kSeparator + kSeparator + kSeparator + details;
    }
    if (!items.isForegroundKind()) return {};
    if (isReport())
        return shown(items, kLineMode) + kSeparator + kSeparator + shown(items, Mode::Name) + kSeparator +
               shown(items, Mode::Parameter);
    return std::to_string(items.currentItem()) + kSeparator + shown(items, Mode::KindName) + kSeparator +
           shown(items, Mode::Name) + kSeparator + shown(items, Mode::Parameter);
}

// Item 0 rebuilds the list; another number rewrites that item's line in place and adds none if it
// has no line yet.
void FieldListWindow::refresh(int item) {
    LayoutView* shownView = view();
    HeadedListField* lines = list();
    if (shownView == nullptr || lines == nullptr) return;
    ItemList items(*shownView);
    if (item == 0) {
        lines->setUpdateMode(false);
        lines->clear();
        while (items.nextItem(false))
            if (const std::string text = lineOf(items); !text.empty())
                (void)lines->insertLine(0, text, items.currentItem());
        lines->setUpdateMode(true);
    } else if (const int32_t line = lines->findLineByDatum(item); line != 0 && items.selectItem(item)) {
        (void)lines->setLine(line, lineOf(items), item);
    }
    // Rebuilding drops the chosen line, so the view's current item is marked again.
    selectItem(shownView->currentItem());
}

// Item 0, or an item without a line, leaves no line chosen: the current one is deselected.
void FieldListWindow::selectItem(int item) {
    HeadedListField* lines = list();
    if (lines == nullptr) return;
    const int32_t line = item == 0 ? 0 : lines->findLineByDatum(item);
    if (line != 0) {
        lines->setCurrentLine(line);
    } else if (const int32_t current = lines->currentLine(); current != 0) {
        lines->selectLine(current, false);
    }
}

bool FieldListWindow::handleAction(const WindowAction& action, Event& /*event*/, EventSlot& /*slot*/) {
    LayoutView* shownView = view();
    // The view went first: there is nothing left to list.
    if (shownView == nullptr) return true;
    if (action.control != kList || !action.is(WindowAction::Kind::Click)) return false;
    HeadedListField* lines = list();
    const int32_t line = lines == nullptr ? 0 : lines->currentLine();
    const int item = line == 0 ? 0 : lines->getLineDatum(line);
    // A click on the line of the current item changes nothing in the view.
    if (item == 0 || item == shownView->currentItem()) return true;
    // The current item is cleared before the selection changes and set after it; the properties
    // window comes last, when the new item is in place.
    shownView->setCurrentItem(0, false);
    shownView->selectSingleItem(item);
    shownView->setCurrentItem(item, false);
    shownView->updatePropertiesWindow();
    return true;
}

}  // namespace pardo
