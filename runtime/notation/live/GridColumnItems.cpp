/*
 * Reads and assigns the colour, pattern, width and visibility of one column in a grid's stored
 * layout, for a window class or an open window. handleRequest hands these properties to answerRead
 * and assign, which both get the layout from openItemList; this checks the owner, finds the grid
 * by its identifier and returns a LayoutAccess that hides where the layout lives. An assignment
 * reads the layout and the section's column table, changes one entry, puts the table back into the
 * layout and writes it. The functions at the end build column items and their groups with the
 * parent chain that owner requests later walk.
 */
#include "runtime/notation/live/GridColumnItems.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "runtime/foundation/system/AttrValue.h"
#include "runtime/notation/ClassItem.h"
#include "runtime/notation/ClassMemberItems.h"
#include "runtime/notation/ClassMemberView.h"
#include "runtime/notation/GroupRequests.h"
#include "runtime/notation/PropertyNames.h"
#include "runtime/notation/TypeConstants.h"
#include "runtime/notation/live/GridCollections.h"
#include "runtime/widgets/attributes/GridLayout.h"
#include "runtime/widgets/attributes/GridRecord.h"

namespace pardo::paths {
namespace {

constexpr int16_t kColumnColour = 464;
constexpr int16_t kColumnPattern = 469;
constexpr int16_t kColumnGrid = 473;
constexpr int16_t kColumnSection = 495;
constexpr int16_t kColumnShown = 496;
constexpr int16_t kColumnWidth = 497;

constexpr auto kColumnProperties = withCommonProperties(
    std::array<int16_t, 6>{kColumnGrid, kColumnSection, kColumnShown, kColumnWidth, kColumnPattern, kColumnColour});

// A column and its grid property both report the object type; these subtypes tell which class of
// item the object is.
constexpr uint8_t kColumnSubtype = static_cast<uint8_t>(ItemClass::GridColumn);
constexpr uint8_t kColumnGridSubtype = static_cast<uint8_t>(ItemClass::InstanceField);

/// Colours and patterns of a column are numbered from 1 in methods and stored from 0.
constexpr int32_t kLayoutShades = 16;

int16_t columnsGroupOf(bool firstSection) {
    return firstSection ? grid_collection::kSplitLinesAcross : grid_collection::kSplitLinesDown;
}

/// The grid of a window class, in the class's item list read for one request.
class ClassGridLayout final : public GridColumnItem::LayoutAccess {
public:
    ClassGridLayout(const ClassRef& ref, int16_t grid) : m_view(ref, LibraryClassKind::Window), m_grid(grid) {}

    // Also makes the grid the current item of the list, which read and write depend on, so it must
    // succeed before either is called.
    bool isOpen() { return m_view.isOpen() && m_view.select(m_grid); }
    std::optional<GridLayout> read() override { return readGridLayout(m_view.items()); }
    bool write(const GridLayout& layout) override {
        // The layout goes into the item list first and reaches the library with the commit, whose
        // outcome is the answer.
        writeGridLayout(m_view.items(), layout);
        return m_view.commit();
    }
    bool isOpenWindow() const override { return false; }

private:
    MemberView m_view;
    int16_t m_grid;
};

/// The grid of an open window, which shows a change at once.
class WindowGridLayout final : public GridColumnItem::LayoutAccess {
public:
    explicit WindowGridLayout(LiveField& grid) : m_grid(grid) {}

    std::optional<GridLayout> read() override { return m_grid.gridLayout(); }
    bool write(const GridLayout& layout) override { return m_grid.setGridLayout(layout); }
    bool isOpenWindow() const override { return true; }

private:
    // Borrowed from the window. Setting a layout makes the grid's field anew, so an access serves
    // for one read and one write and must not be used after that.
    LiveField& m_grid;
};

/// The section's table: table 1 holds the first section's columns, table 0 the second's.
int columnTableOf(bool firstSection) {
    return firstSection ? 1 : 0;
}

}  // namespace

GridColumnItem::GridColumnItem(const ClassRef& ref, int16_t gridNumber, int16_t column, bool firstSection,
                               int16_t propertyCode)
    : NotationItem(ItemClass::GridColumn, propertyCode, kColumnProperties),
      m_library(ref.library),
      m_class(ref.number),
      m_grid(gridNumber),
      m_gridIdentifier(ClassMemberItem(ref, LibraryClassKind::Window, gridNumber).identifier()),
      m_column(column),
      m_firstSection(firstSection) {}

// Leaves m_library null, which is how isValid and isOfSameGrid tell a window's column from a
// class's.
GridColumnItem::GridColumnItem(LiveWindow& window, int16_t gridNumber, int16_t column, bool firstSection,
                               int16_t propertyCode)
    : NotationItem(ItemClass::GridColumn, propertyCode, kColumnProperties),
      m_grid(gridNumber),
      m_column(column),
      m_firstSection(firstSection),
      m_window(&window) {
    // If the number names no field, the identifier stays 0, and gridFieldNumber does not search
    // for that.
    if (const LiveField* grid = window.field(gridNumber)) m_gridIdentifier = grid->identifier();
}

bool GridColumnItem::isValid() const {
    // Tests only the window or the class. The grid itself may be gone from a valid owner, in which
    // case gridFieldNumber returns 0.
    if (m_library == nullptr) return windowIsLive();
    return m_class != 0 && isLiveClass({m_library, m_class});
}

bool GridColumnItem::isOfSameGrid(const GridColumnItem& other) const {
    // A column of a class and one of an open window never match, even if the window was opened
    // from that class.
    const bool sameOwner = m_library == nullptr ? m_window == other.m_window && other.m_library == nullptr
                                                : m_library == other.m_library && m_class == other.m_class;
    // Identifiers are compared instead of m_grid, because either item may still hold a number from
    // before the fields were renumbered.
    return sameOwner && m_gridIdentifier == other.m_gridIdentifier && m_firstSection == other.m_firstSection;
}

bool GridColumnItem::sameFields(const NotationItem& other) const {
    // The cast requires that `other` is a GridColumnItem; the caller must have made sure of the
    // kind of item.
    const auto& column = static_cast<const GridColumnItem&>(other);
    return isOfSameGrid(column) && m_column == column.m_column;
}

int16_t GridColumnItem::gridFieldNumber() const {
    if (LiveWindow* window = m_window.get()) {
        // The recorded number is trusted only if the field there still has the identifier. If the
        // grid moves from 5 to 4 because a field before it was removed, number 5 is another field
        // or none; the search then gives 4, which is kept for the next call.
        if (const LiveField* grid = window->field(m_grid); grid && grid->identifier() == m_gridIdentifier)
            return m_grid;
        m_grid = static_cast<int16_t>(m_gridIdentifier != 0 ? window->numberOfIdentifier(m_gridIdentifier) : 0);
        return m_grid;
    }
    // A window's column whose window has closed has nowhere to look.
    if (m_library == nullptr) return 0;
    MemberView view({m_library, m_class}, LibraryClassKind::Window);
    if (!view.isOpen()) return 0;
    ItemList& items = view.items();
    if (view.select(m_grid) && items.itemIdent() == m_gridIdentifier) return m_grid;
    // Selecting by identifier makes the grid the current item, whose number is then recorded; 0
    // records that it is gone.
    m_grid = static_cast<int16_t>(
        m_gridIdentifier != 0 && items.selectItemByIdent(m_gridIdentifier) ? items.currentItem() : 0);
    return m_grid;
}

std::unique_ptr<GridColumnItem::LayoutAccess> GridColumnItem::openItemList() const {
    // The owner is checked before the grid is looked up in it, and the number is brought up to
    // date before it is used to open the layout.
    if (!isValid()) return nullptr;
    const int16_t grid = gridFieldNumber();
    if (grid == 0) return nullptr;
    if (LiveWindow* window = m_window.get()) {
        LiveField* field = window->field(grid);
        return field ? std::make_unique<WindowGridLayout>(*field) : nullptr;
    }
    auto layout = std::make_unique<ClassGridLayout>(ClassRef{m_library, m_class}, grid);
    // A class that opens but no longer has the grid gives null as well, since isOpen includes
    // selecting it.
    return layout->isOpen() ? std::move(layout) : nullptr;
}

// Like group and gridField, this needs isValid to hold: once the window has gone, the code would
// take the branch for classes with a null library.
std::unique_ptr<NotationItem> GridColumnItem::freshItem() const {
    if (LiveWindow* window = m_window.get())
        return makeInstanceGridColumnItem(*window, gridFieldNumber(), m_column, m_firstSection);
    return makeGridColumnItem({m_library, m_class}, gridFieldNumber(), m_column, m_firstSection);
}

std::unique_ptr<NotationItem> GridColumnItem::group() const {
    const int16_t code = columnsGroupOf(m_firstSection);
    // A group already in the parent chain is preferred, as its copy keeps the path by which the
    // column was reached; a new group has only the default one.
    for (const NotationItem* item = parent(); item; item = item->parent())
        if (item->propertyCode() == code) return item->cloneItemChain();
    if (LiveWindow* window = m_window.get())
        return makeInstanceGridColumnsGroup(*window, gridFieldNumber(), m_firstSection);
    return makeGridColumnsGroup({m_library, m_class}, gridFieldNumber(), m_firstSection);
}

std::unique_ptr<NotationItem> GridColumnItem::gridField() const {
    if (LiveWindow* window = m_window.get()) return makeInstanceFieldItem(*window, gridFieldNumber(), false);
    return makeClassMemberItem({m_library, m_class}, LibraryClassKind::Window, gridFieldNumber());
}

void GridColumnItem::answerRead(int16_t property, Value& result) const {
    const std::unique_ptr<LayoutAccess> access = openItemList();
    const std::optional<GridLayout> layout = access ? access->read() : std::nullopt;
    const auto columns = layout ? readGridColumns(*layout, columnTableOf(m_firstSection)) : std::nullopt;
    // If the owner, the grid or the column no longer exists, the result is left as it came.
    // Columns count from 1, so column 3 is entry 2 of the table.
    if (!columns || m_column < 1 || m_column > static_cast<int>(columns->size())) return;
    const GridColumn& column = (*columns)[static_cast<size_t>(m_column - 1)];
    AttrValue shade;
    switch (property) {
        case kColumnColour:
            shade.set(AttrValue::Kind::ForeColour, column.colour);
            return result.setInt(static_cast<int32_t>(shade.payload()) + 1);
        case kColumnPattern:
            shade.set(AttrValue::Kind::Pattern, column.pattern);
            return result.setInt(static_cast<int32_t>(shade.payload()) + 1);
        // Reads 1 only for a column of the first section with both flags clear; a column of the
        // second section reads 0.
        case kColumnShown: return result.setInt(m_firstSection && column.flagA == 0 && column.flagB == 0 ? 1 : 0);
        case kColumnWidth:
            // Positions of the second section are stored with the origin of table 0 added: with an
            // origin of 100, a stored 130 reads as 30.
            return result.setInt(m_firstSection ? column.width : column.width - layout->tableZeroOrigin());
        default: return;
    }
}

bool GridColumnItem::assign(int16_t property, int32_t value) const {
    const std::unique_ptr<LayoutAccess> access = openItemList();
    std::optional<GridLayout> layout = access ? access->read() : std::nullopt;
    const int table = columnTableOf(m_firstSection);
    auto columns = layout ? readGridColumns(*layout, table) : std::nullopt;
    if (!columns || m_column < 1 || m_column > static_cast<int>(columns->size())) return false;
    GridColumn& column = (*columns)[static_cast<size_t>(m_column - 1)];
    // Accepts 1 to 16 and stores 0 to 15, so 16 becomes 15 while 0 and 17 are refused. The shade
    // is merged into the column's present code instead of replacing it.
    const auto shade = [&](AttrValue::Kind kind, uint32_t& code) {
        if (value < 1 || value > kLayoutShades) return false;
        code = AttrValue(kind, static_cast<uint32_t>(value - 1)).mergeInto(kind, code);
        return true;
    };
    bool stored = false;
    switch (property) {
        case kColumnColour: stored = shade(AttrValue::Kind::ForeColour, column.colour); break;
        case kColumnPattern: stored = shade(AttrValue::Kind::Pattern, column.pattern); break;
        case kColumnShown:
            if (!m_firstSection) return false;
            // The flag has the opposite sense: 0 hides the column and any other value shows it.
            // flagB is cleared too, since a column reads as shown only when both flags are 0.
            column.flagA = value == 0 ? 1 : 0;
            column.flagB = 0;
            stored = true;
            break;
        case kColumnWidth: {
            // The inverse of the reading in answerRead. The limits apply to the stored position,
            // before it is narrowed to 16 bits: with an origin of 100, -20 is accepted for the
            // second section and stored as 80.
            const int32_t width = m_firstSection ? value : value + layout->tableZeroOrigin();
            if (width < 0 || width > GridLayout::kLongestPosition) return false;
            column.width = static_cast<int16_t>(width);
            stored = true;
            break;
        }
        default: return false;
    }
    // The order matters: the table must be back in the layout before the layout is written, and a
    // failure at any step skips the ones after it.
    return stored && writeGridColumns(*layout, table, *columns) && access->write(*layout);
}

void GridColumnItem::handleRequest(Request request, const CallRecord& call, Value& result) {
    const auto [first, second, third] = request.codes;
    if (second == 0 && third == 0) {
        switch (first) {
            case property::kValue:
                if (!isValid()) return answerNone(result);
                return answerItem(result, freshItem());
            // A column has no name of its own, so its number serves as text: column 3 answers "3".
            case property::kName: return result.setText(std::to_string(m_column));
            case property::kType:
            case property::kSubtype:
            case property::kLength: return dataTypeConstant(first, DataType::Object, kColumnSubtype, 0, result);
            case property::kOwner:
                // A column without a live owner leaves this to the common requests instead of
                // answering none.
                if (!isValid()) break;
                return answerItem(result, group());
            case property::kNumber: return result.setInt(m_column);
            case kColumnGrid:
                // The owner can be valid while the grid has been removed from it, so both are
                // tested.
                if (!isValid() || gridFieldNumber() == 0) return answerNone(result);
                return answerItem(result, gridField());
            case kColumnSection: return result.setInt(m_firstSection ? 1 : 0);
            case kColumnColour:
            case kColumnPattern:
            case kColumnShown:
            case kColumnWidth: return answerRead(first, result);
            default: break;
        }
    }
    if (third == 0) {
        const bool columnProperty =
            first == kColumnColour || first == kColumnPattern || first == kColumnShown || first == kColumnWidth;
        if ((first == property::kOwner || first == property::kNumber) && second == property::kCanUse)
            return result.setInt(1);
        // The grid property reports the class of a window's field, also for a column of a window
        // class.
        if (first == kColumnGrid && property::isTypeRequest(second))
            return dataTypeConstant(second, DataType::Object, kColumnGridSubtype, 0, result);
        if (columnProperty && second == property::kAssign) {
            Value argument;
            (void)call.argument(1, argument);
            // The flag tells whether the change was written, not merely whether the value was
            // acceptable.
            return answerFlag(result, assign(first, argument.getInt()));
        }
        // Answered from the property and section alone, without opening the layout. It agrees with
        // assign, which refuses the shown state for the second section.
        if (columnProperty && second == property::kCanAssign)
            return result.setInt(first == kColumnShown && !m_firstSection ? 0 : 1);
    }
    handleCommonRequest(request, call, result);
}

std::unique_ptr<NotationItem> makeGridColumnsGroup(const ClassRef& ref, int16_t gridNumber, bool firstSection) {
    // The group is a property item below the grid, and its code, 485 or 486, is what
    // GridColumnItem::group looks for in the chain.
    return makeItem<PropertyItem>(makeClassMemberItem(ref, LibraryClassKind::Window, gridNumber),
                                  columnsGroupOf(firstSection));
}

std::unique_ptr<NotationItem> makeInstanceGridColumnsGroup(LiveWindow& window, int16_t gridNumber, bool firstSection) {
    return makeItem<PropertyItem>(makeInstanceFieldItem(window, gridNumber, false), columnsGroupOf(firstSection));
}

std::unique_ptr<NotationItem> makeGridColumnItem(const ClassRef& ref, int16_t gridNumber, int16_t column,
                                                 bool firstSection, std::unique_ptr<NotationItem> parent,
                                                 int16_t propertyCode) {
    // A parent passed in is used as it is; only without one is the default chain of grid and group
    // built.
    if (!parent) parent = makeGridColumnsGroup(ref, gridNumber, firstSection);
    return makeItem<GridColumnItem>(std::move(parent), ref, gridNumber, column, firstSection, propertyCode);
}

std::unique_ptr<NotationItem> makeInstanceGridColumnItem(LiveWindow& window, int16_t gridNumber, int16_t column,
                                                         bool firstSection, std::unique_ptr<NotationItem> parent,
                                                         int16_t propertyCode) {
    // A collection passes its own parent here, so that a column it answers stays below the item
    // that was asked.
    if (!parent) parent = makeInstanceGridColumnsGroup(window, gridNumber, firstSection);
    return makeItem<GridColumnItem>(std::move(parent), window, gridNumber, column, firstSection, propertyCode);
}

}  // namespace pardo::paths
