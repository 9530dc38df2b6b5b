// Adding, copying, deleting and naming the items of a class.

#include <vector>

#include "runtime/datafiles/search/CalculationText.h"
#include "runtime/foundation/lists/ListValue.h"
#include "runtime/foundation/text/CharMap.h"
#include "runtime/library/classes/ClassData.h"
#include "runtime/library/views/ItemBits.h"
#include "runtime/library/views/ItemHost.h"
#include "runtime/library/views/ItemList.h"
#include "runtime/methods/code/ItemRenumbering.h"

namespace pardo {
namespace {

using namespace item_bits;

// Replaces a height or width of 0. A copied item starts at this size, because copyItemFrom passes
// zeros to addItem and applies the source's descriptor afterwards.
constexpr int16_t kDefaultSize = 16;
constexpr int16_t kDetailSection = 2;
constexpr int32_t kMarkerThousandths = 30000;
constexpr int32_t kPerMille = 1000;
constexpr uint32_t kKind3Attribute9 = 2;

namespace new_item {
constexpr uint32_t kWord2 = kShows18Bit;
// Starting options for window classes only. A report item starts from an empty word 1, to which
// fillNewItem adds bits as its kind and class need them.
constexpr uint32_t kWindowWord1 = bitOf(7) | bitOf(10);  // options 31 and 34 on
}  // namespace new_item

// Attributes that a copy whose options are reset keeps only where the kind offers them.
constexpr int kWindowResetLast = 93;
constexpr int kReportResetLast = 86;
// These four options are set or cleared after the pass that drops inapplicable ones, so the pass
// cannot undo them.
constexpr int kTokens18 = 18;
constexpr int kOn31 = 31;
constexpr int kOn34 = 34;
constexpr int kExtra22 = 22;

/// Set while a grid goes with its columns, so that each column's deletion leaves the grid objects to it.
bool g_deletingGrid = false;

}  // namespace

// The factor is widened to 64 bits before it is multiplied, so the product cannot overflow. The
// result is thirty times the factor: a factor of 72 gives 2160500 / 1000 = 2160. It fits the
// 16-bit return type for factors up to 1092.
int16_t ItemList::markerWidth() const {
    const int64_t units = int64_t{itemHost().layoutUnitFactor()} * kMarkerThousandths + kPerMille / 2;
    return static_cast<int16_t>(units / kPerMille);
}

// Picks the list and its limit from the kind, makes a row, selects it and fills it with defaults.
// The refusals and the limit check come before the row is inserted, so they leave both lists and
// the selection as they were. On success m_item is the new item, which callers such as
// copyItemFrom rely on.
ItemList::Error ItemList::addItem(int16_t kind, bool append, int16_t top, int16_t left, int16_t height, int16_t width,
                                  bool quiet) {
    markColumnChanged(root_column::kForegroundItems);
    ListValue* list = nullptr;
    int limit = 0;
    Error full = Error::None;
    if (m_reportFlag) {
        // Of the field kinds, a report takes only entry fields and pictures. Background kinds,
        // section markers and kind 33 pass this test.
        if (kind >= item_kind::kButton1 && kind < item_kind::kFirstBackground && kind != item_kind::kPicture)
            return Error::RefusedKind;
        // A report keeps all its items in the foreground list, background kinds included, so one
        // limit covers them together.
        list = m_foreground;
        limit = kMaxReportItems;
        full = Error::TooManyReportItems;
    } else if (kind == item_kind::kSection) {
        return Error::RefusedKind;
    } else if (item_kind::isForeground(kind)) {
        list = m_foreground;
        limit = kMaxFields;
        full = Error::TooManyFields;
    } else {
        list = m_background;
        limit = kMaxBackground;
        full = Error::TooManyBackground;
    }
    if (!list) return Error::RefusedKind;
    if (list->rowCount() >= limit) return full;

    // Insertion happens in front of the selected item, and only when that item is in the list the
    // new kind belongs to. With a field selected, a new background object therefore goes to the
    // end of its own list.
    const bool insert = !append && listOf(m_item) == list;
    int32_t position = insert ? rowOf(m_item) : list->rowCount() + 1;
    if (list->insertRow(position) != ErrorCode::None) return Error::OutOfMemory;
    // Background items are numbered from kBackgroundBase upwards, so row 3 of the background list
    // is item kBackgroundBase + 3, while a foreground item's number is its row.
    const int number = list == m_background ? kBackgroundBase + position : position;
    // Insertion renumbers the rows behind it: a grid that was item 5 becomes item 6 when a field
    // is inserted at 3, and the columns that refer to it by number have to follow. Appending
    // renumbers nothing.
    if (insert && list == m_foreground && !m_reportFlag && !m_window) shiftContainers(number, 1);
    m_item = number;
    fillNewItem(kind, top, left, height, width);
    if (kind == item_kind::kGrid && !quiet && library()) {
        itemHost().resetGridLayout(*this);
        itemHost().addItem(*this, m_item);
    }
    return Error::None;
}

// Adds `by` to each container number at or behind `from`, in both lists. Containers are stored as
// plain item numbers, so inserting or deleting a field would otherwise attach columns to the wrong
// grid. Zero means no container and stays. On deletion a reference to `from` itself is left alone,
// since that number belonged to the deleted item.
void ItemList::shiftContainers(int from, int by) {
    for (ListValue* list : {m_foreground, m_background}) {
        if (!list) continue;
        for (int32_t row = 1; row <= list->rowCount(); ++row) {
            list->loadRow(row);
            const int32_t container = list->getCellInt(item_column::kContainer);
            if (container == 0 || container < from || (by < 0 && container == from)) continue;
            // The row is loaded a second time, now for writing, only when its number really
            // changes; rows that are merely inspected are not marked as changed.
            list->loadRow(row, true);
            list->setCellInt(item_column::kContainer, container + by);
            list->markColumnChanged(item_column::kContainer);
        }
    }
    markColumnChanged(root_column::kForegroundItems);
    markColumnChanged(root_column::kBackgroundItems);
    notifyOwner(true);
}

// Writes the defaults into the selected row, which addItem has just inserted. Later steps may
// overwrite any of them, as copyItemFrom does.
void ItemList::fillNewItem(int16_t kind, int16_t top, int16_t left, int16_t height, int16_t width) {
    // The counter holds the last ident given out, so it is raised before use: a counter of 7 gives
    // the new item ident 8. Idents are not reused after a deletion here, which lets copyItemFrom
    // find an item again after its number has moved.
    const int32_t ident = propertyInt(property_column::kIdentCounter) + 1;
    setPropertyInt(property_column::kIdentCounter, ident);
    using namespace item_column;
    setItemInt(kIdent, ident);
    setItemInt(kKind, kind);
    setItemInt(item_column::kTop, top);
    setItemInt(item_column::kLeft, left);
    setItemInt(kHeight, height == 0 ? kDefaultSize : height);
    setItemInt(kWidth, width == 0 ? kDefaultSize : width);
    uint32_t word1 = m_reportFlag ? 0 : new_item::kWindowWord1;
    if (m_reportFlag && testItemOption26()) word1 |= kBit26;
    // Kinds whose parameter holds tokens by default need the bit from the start, because the
    // display texts read it to tell a calculation from plain content. Pictures are left out.
    if (defaultParameterKindOf(kind, word1) == parameter_kind::kTokens && kind != item_kind::kPicture)
        word1 |= kParameterBit;
    setItemOptions({word1, new_item::kWord2});
    // A new section marker starts as a detail section, one text line high. This overrides the
    // height and width stored above, whatever the caller passed.
    if (m_reportFlag && kind == item_kind::kSection) {
        setItemInt(kSectionKind, kDetailSection);
        setItemInt(kHeight, kOneTextLine);
        setItemInt(kWidth, markerWidth());
    }
    const FontTable& fonts = itemHost().fontTable(library(), m_reportFlag);
    // Attribute 11 stands for the whole font and is skipped here as in copyAppearance; the other
    // attributes from 1 to 14 are set where the item has them.
    for (int attribute = kFirstStyle; attribute <= kLastStyle; ++attribute)
        if (attribute != kWholeFont && hasStyleAttribute(attribute))
            setStyleAttribute(newItemStyle(kind, attribute, fonts));
}

// Kind 3 gets its own starting value for attribute 9; other combinations take the general default,
// which may depend on the font table.
AttrValue ItemList::newItemStyle(int16_t kind, int attribute, const FontTable& fonts) {
    const auto attributeKind = static_cast<AttrValue::Kind>(attribute);
    if (kind == item_kind::kKind3 && attributeKind == AttrValue::Kind::Number9)
        return AttrValue(attributeKind, kKind3Attribute9);
    return AttrValue::defaultFor(attributeKind, fonts);
}

// Adds an item of the source's kind and then transfers appearance, descriptor, formats and
// parameter to it. A non-null sourceScope means the source belongs to another scope, so names and
// calculations are translated through their text instead of being copied as they are. If addItem
// fails, its error is returned and nothing has been copied.
ItemList::Error ItemList::copyItemFrom(ItemList& source, bool append, bool resetOptions, const ItemScope* sourceScope,
                                       bool quiet) {
    if (&source == this) {
        // One view would read the new item as its source once it is added: a second view over the same class data
        // keeps the source item.
        ItemList reader(std::shared_ptr<RowValue>(std::shared_ptr<RowValue>(), row()), m_scope, m_reportFlag);
        reader.selectItem(m_item);
        return copyItemFrom(reader, append, resetOptions, sourceScope, quiet);
    }
    // Both values are read before addItem, because with shared data an insertion can leave the
    // source's number pointing at another row.
    const int16_t kind = source.itemKind();
    const int32_t identity = source.itemIdent();
    const bool sameData = source.row() == row();
    if (const Error error = addItem(kind, append, 0, 0, 0, 0, quiet); error != Error::None) return error;
    // When item 3 is copied in front of itself, the new row becomes item 3 and the original item
    // 4. The differing ident reveals this, and the source is selected again by its ident.
    if (sameData && source.itemIdent() != identity) source.selectItemByIdent(identity);

    // This reads the source after the insertion, so its container number has already been moved
    // along if the grid was renumbered.
    copyAppearance(source);
    ItemDescriptor descriptor;
    source.describeItem(descriptor, true);
    if (resetOptions) resetCopiedOptions(descriptor);
    if (sourceScope && !descriptor.dataName.isEmpty()) descriptor.dataName = reresolve(descriptor.dataName);

    using namespace item_column;
    setItemInt(kMode, source.itemInt(kMode));
    setItemInt(kModeNumber, source.itemInt(kModeNumber));
    const int16_t ownKind = itemKind();
    if (kind == item_kind::kEntry && ownKind == item_kind::kEntry) {
        setItemInt(kFormatKind, source.itemInt(kFormatKind));
        copyCell(source, kFormat);
    }
    const auto formatKinds = [](int16_t k) { return k == item_kind::kEntry || k == item_kind::kComboVariant; };
    if (formatKinds(kind) && formatKinds(ownKind)) copyCell(source, kMask);

    (void)storeItemDescriptor(descriptor, false);
    if (!m_reportFlag && kind == item_kind::kKind3) setItemInt(kColumn40, source.itemInt(kColumn40));
    // The reset set the rectangle to zeros, so the host has to give the item a usable one once the
    // descriptor is stored.
    if (resetOptions) itemHost().normaliseRectangle(*this);
    copyParameter(source, sourceScope);
    if (m_reportFlag) setItemInt(kColumn39, source.itemInt(kColumn39));
    // The container number came over with the appearance. The host is told about the new column
    // last, when the item's content is complete.
    if (const int32_t grid = itemOrder(); grid != 0) itemHost().addGridColumn(*this, grid, m_item);
    return Error::None;
}

void ItemList::copyAppearance(ItemList& source) {
    for (int attribute = kFirstStyle; attribute <= kLastStyle; ++attribute)
        if (attribute != kWholeFont && hasStyleAttribute(attribute))
            setStyleAttribute(source.getStyleAttribute(attribute));
    setItemInt(item_column::kLink, source.itemInt(item_column::kLink));
    setItemOrder(source.itemOrder());
    if (!m_reportFlag) setClassFlag17(source.getClassFlag17());
}

// Removes options the kind does not offer, up to the last number considered for this type of
// class, then forces a few to a fixed state. In a report, option 90 survives even if it does not
// apply, because the pass ends at 86; in a window it would be removed.
void ItemList::resetCopiedOptions(ItemDescriptor& d) {
    const int last = m_reportFlag ? kReportResetLast : kWindowResetLast;
    for (int attribute = 1; attribute <= last; ++attribute)
        if (!d.applicable.contains(attribute)) d.options.remove(attribute);
    if (m_reportFlag) {
        d.options.add(kExtra22);
        if (d.kind == item_kind::kEntry) d.options.remove(kTokens18);
    } else if (d.kind == item_kind::kEntry) {
        d.options.add(kTokens18);
    }
    d.options.add(kOn31);
    d.options.add(kOn34);
    // Zero marks the rectangle as unset; normaliseRectangle fills it in after the descriptor is
    // stored.
    d.top = d.extra = d.left = d.height = d.width = 0;
}

// Turns the reference into its name in the library that owns it and looks that name up in this
// list's scope. An empty reference comes back if the owner is absent or the name is not found
// here, and the copied item then has no data name.
ItemRef ItemList::reresolve(const ItemRef& name) {
    Library* owner = name.scope().library;
    if (!owner) return {};
    const CountedString text = owner->itemName(name);
    ItemRef resolved;
    if (resolved.fromName(m_scope, text.view()).code != ErrorCode::None) return {};
    return resolved;
}

void ItemList::copyCell(ItemList& source, int column) {
    ListValue* from = source.loaded(false);
    ListValue* to = loaded(true);
    if (!from || !to) return;
    Value copy = from->RowValue::copyOfCell(column);
    to = loaded(true);
    to->setCell(column, std::move(copy));
    markItemChanged(column);
}

// Token bytes refer to items of the scope they were made in, so with a sourceScope they are turned
// into text there and tokenized again here. Text parameters and empty ones are copied unchanged.
// If the text does not tokenize in this scope, the parameter is stored empty but keeps its kind.
void ItemList::copyParameter(ItemList& source, const ItemScope* sourceScope) {
    const ItemData data = source.getItemData();
    // The bytes are held in a vector of their own, so they can be replaced by the new tokens
    // before they are stored.
    std::vector<uint8_t> bytes(data.bytes.begin(), data.bytes.end());
    if (sourceScope && data.kind != parameter_kind::kText && !bytes.empty()) {
        const auto kind = static_cast<CalculationKind>(data.kind);
        const MemHandle text = calculationText().detokenizeText(*sourceScope, {kind, bytes});
        MemHandle tokens;
        const auto error = calculationText().tokenizeText(m_scope, kind, asText(text.bytes()), tokens);
        bytes.clear();
        if (error.code == ErrorCode::None) bytes.assign(tokens.bytes().begin(), tokens.bytes().end());
    }
    setItemData(data.kind, bytes);
}

// Deletes the selected item, and the columns with it if it is a grid. After a field is deleted,
// the item that took over its number is selected if there is one; after a background object
// nothing is selected.
void ItemList::deleteItem() {
    if (m_item == 0) return;
    markColumnChanged(root_column::kForegroundItems);
    int number = m_item;
    const int32_t container = itemOrder();
    const bool grid = itemKind() == item_kind::kGrid;
    // A column deleted on its own is taken out of its grid first, while both still have their old
    // numbers. When the whole grid is going, this is skipped.
    if (!g_deletingGrid && !grid && container != 0) itemHost().removeColumn(*this, container, number);
    // Columns in front of the grid lower its number as they go, so the number has to be taken from
    // the return value.
    if (grid) number = deleteGridColumns(number);
    ListValue* list = listOf(number);
    const bool field = list == m_foreground;
    (void)list->deleteRow(rowOf(number));
    markColumnChanged(field ? root_column::kForegroundItems : root_column::kBackgroundItems);
    notifyOwner(true);
    if (field && !m_reportFlag && number < MethodList::rowCount()) moveRow(number, -1);
    m_item = 0;
    if (field) {
        // The row is already gone, so references to later items are one too high: after deleting
        // item 3, container 5 becomes 4.
        shiftContainers(number, -1);
        selectItem(number);
    }
    itemHost().shiftColumns(*this, number);
}

// Deletes the fields whose container is this grid and returns the number the grid has afterwards.
// With the grid at 5 and columns at 3 and 7, removing 7 leaves it at 5 and removing 3 makes it 4.
// The search must use the lowered number, because deleteItem has lowered the remaining columns'
// references too.
int ItemList::deleteGridColumns(int grid) {
    // Only the outermost call informs the host and clears the flag, so a nested grid deletion does
    // not end the state too early.
    const bool outer = !g_deletingGrid;
    g_deletingGrid = true;
    for (bool deleted = true; deleted;) {
        deleted = false;
        m_item = 0;
        while (previousItem(false)) {
            if (itemOrder() != grid) continue;
            const int at = m_item;
            deleteItem();
            if (at < grid) --grid;
            deleted = true;
            selectItem(at);
            // Nothing is selected when the deleted column was the last item. The walk is then
            // started again from the end.
            if (m_item == 0) break;
        }
    }
    selectItem(grid);
    if (outer) {
        itemHost().designGridRemoved(*this, grid);
        g_deletingGrid = false;
    }
    return grid;
}

// Deletes the items that previousItem yields, from the end backwards. Passes are repeated until
// one deletes nothing, because a deletion moves numbers and can make a pass step over an item:
// after last item 9 goes, item 8 is selected and the walk goes on from there to 7.
void ItemList::deleteWalking(bool onlySelected) {
    for (bool deleted = true; deleted;) {
        deleted = false;
        m_item = 0;
        while (previousItem(onlySelected)) {
            const int at = m_item;
            deleteItem();
            deleted = true;
            if (!selectItem(std::min(at, lastItemNumber()))) break;
        }
    }
    m_item = 0;
}

void ItemList::setItemDataName(const ItemRef& name) {
    ListValue* list = loaded(true);
    if (!list) return;
    list->setCellFromItem(item_column::kDataName, name);
    markItemChanged(item_column::kDataName);
}

// Rewrites the item numbers held in data names and tokenized parameters, then lets the method list
// do the same for its own content. Text and plain parameters are skipped. The selection is put
// back, since the walk uses m_item.
ErrorCode ItemList::remapItems(ItemNumberMap& map) {
    const int kept = m_item;
    m_item = 0;
    while (nextItem(false)) {
        ListValue* list = loaded(false);
        ItemRef name = list->getCellItemRef(item_column::kDataName, m_scope);
        if (!name.isEmpty() && remapReferenceItem(m_scope, name, map)) {
            // The row is loaded for writing only after the map has changed the reference.
            list = loaded(true);
            list->setCellFromItem(item_column::kDataName, name);
            markItemChanged(item_column::kDataName);
        }
        const ItemData data = getItemData();
        if (data.bytes.empty() || data.kind == parameter_kind::kText || data.kind == parameter_kind::kPlain) continue;
        const uint8_t kind = data.kind;
        if (const auto rewritten = remapCalculationItems(m_scope, kind, data.bytes, map))
            setItemData(kind, rewritten->bytes());
    }
    m_item = kept;
    return MethodList::remapItems(map);
}

// Exchanges two container numbers in a single pass over both lists. Each row is tested once
// against both values, so a reference just changed from a to b is not changed back.
void ItemList::swapContainerNumbers(int32_t a, int32_t b) {
    if (m_reportFlag) return;
    for (ListValue* list : {m_foreground, m_background}) {
        if (!list) continue;
        for (int32_t row = 1; row <= list->rowCount(); ++row) {
            list->loadRow(row);
            const int32_t container = list->getCellInt(item_column::kContainer);
            if (container != a && container != b) continue;
            list->loadRow(row, true);
            list->setCellInt(item_column::kContainer, container == a ? b : a);
            list->markColumnChanged(item_column::kContainer);
        }
    }
    markColumnChanged(root_column::kForegroundItems);
    markColumnChanged(root_column::kBackgroundItems);
    notifyOwner(true);
}

// order[place - 1] is the old number of the item that goes to `place`, so {3, 1, 2} puts item 3
// first. The order must name each foreground item exactly once; otherwise false is returned before
// anything has moved.
bool ItemList::reorderFields(std::span<const int> order) {
    const int count = foregroundCount();
    if (!m_foreground || static_cast<int>(order.size()) != count) return false;
    // renumbered[old] is the item's new number.
    std::vector<int> renumbered(static_cast<size_t>(count) + 1, 0);
    for (int place = 1; place <= count; ++place) {
        const int old = order[static_cast<size_t>(place - 1)];
        // Out-of-range numbers and repeats are refused here. As the size matches the count,
        // passing this test for each entry proves a full permutation.
        if (old < 1 || old > count || renumbered[static_cast<size_t>(old)] != 0) return false;
        renumbered[static_cast<size_t>(old)] = place;
    }
    const bool methods = !m_reportFlag;
    // Item n's name is in method row n, so the swaps below address rows up to count; row 0, the
    // window's own, is never swapped.
    if (methods && MethodList::rowCount() <= count) MethodList::selectRow(count);
    // Swaps bring each item to its place; `at` and `held` follow where every item is meanwhile.
    std::vector<int> at(static_cast<size_t>(count) + 1), held(static_cast<size_t>(count) + 1);
    for (int n = 1; n <= count; ++n) at[static_cast<size_t>(n)] = held[static_cast<size_t>(n)] = n;
    for (int place = 1; place <= count; ++place) {
        const int old = order[static_cast<size_t>(place - 1)];
        const int from = at[static_cast<size_t>(old)];
        if (from == place) continue;
        // For {3, 1, 2}, places 1 and 3 are swapped first, which leaves item 1 at place 3. `at`
        // finds it there for place 2, and after that swap item 2 is already at place 3.
        m_foreground->swapRows(place, from);
        if (methods) MethodList::swapRows(place, from);
        const int displaced = held[static_cast<size_t>(place)];
        held[static_cast<size_t>(from)] = displaced;
        at[static_cast<size_t>(displaced)] = from;
        held[static_cast<size_t>(place)] = old;
        at[static_cast<size_t>(old)] = place;
    }
    for (ListValue* list : {m_foreground, m_background}) {
        if (!list) continue;
        for (int32_t row = 1; row <= list->rowCount(); ++row) {
            list->loadRow(row);
            const int32_t container = list->getCellInt(item_column::kContainer);
            if (container < 1 || container > count) continue;
            list->loadRow(row, true);
            // Containers hold old numbers, so they are translated only after the moves, through
            // the old-to-new table. Numbers outside 1 to count are left as they are.
            list->setCellInt(item_column::kContainer, renumbered[static_cast<size_t>(container)]);
            list->markColumnChanged(item_column::kContainer);
        }
    }
    // The selection stays on the same item, not on the same number. A selected background item
    // keeps its number.
    if (m_item >= 1 && m_item <= count) m_item = renumbered[static_cast<size_t>(m_item)];
    markColumnChanged(root_column::kForegroundItems);
    markColumnChanged(root_column::kBackgroundItems);
    notifyOwner(true);
    return true;
}

// Names: the name of foreground item n is that of method n (method 0 being the window's own).

bool ItemList::hasMethodRow() {
    // Row 0 belongs to the window itself, and a field may have no method row yet, so the number is
    // checked against the row count as well.
    return !m_reportFlag && m_item >= 1 && m_item < kBackgroundBase && m_item < MethodList::rowCount();
}

// Moves the method list's current row to the item. The outbound conversion changes only the
// returned copy, not the stored name.
std::string ItemList::getItemMethodName(bool outbound) {
    if (!hasMethodRow()) return {};
    selectRow(m_item);
    std::string name = getRowNameText();
    if (outbound) outboundMap().convertBuffer({reinterpret_cast<uint8_t*>(name.data()), name.size()});
    return name;
}

std::string ItemList::getItemName() {
    return getItemMethodName(false);
}

// A null pointer means that the name is taken from the item's automatic display text. Unlike
// reading, this does not ask for an existing method row. The host hears of the change only for a
// numbered class in a library.
void ItemList::setItemName(const std::string* name) {
    if (m_reportFlag || m_item < 1 || m_item >= kBackgroundBase) return;
    const std::string text = name ? *name : std::string(itemDisplayText(DisplayMode::Automatic).view());
    selectRow(m_item);
    setRowName(text);
    if (library() && classNumber() != 0) itemHost().itemRenamed(*this, m_item);
}

// An item without a method row or with an empty name counts as matching, so false means that a
// real name differs from the display text.
bool ItemList::nameMatchesText() {
    if (!hasMethodRow()) return true;
    const std::string name = getItemName();
    return name.empty() || name == itemDisplayText(DisplayMode::Automatic).view();
}

// The search leaves the found row as the current one, and its index is the item number. Index 0,
// the window's own method, and methods behind the last field belong to no item and give false.
bool ItemList::selectItemByMethod(std::string_view methodName) {
    if (!findRowByName(methodName)) return false;
    const int number = currentIndex();
    if (number <= 0 || number > foregroundCount()) return false;
    return selectItem(number);
}

void ItemList::refreshDesignWindow() {
    if (!m_reportFlag) itemHost().rebuildDesignWindow(*this);
}

}  // namespace pardo
