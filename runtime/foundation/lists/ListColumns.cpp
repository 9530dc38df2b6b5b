// ListValue: its columns and the variables that they are bound to.

#include <algorithm>

#include "runtime/foundation/definitions/DefinitionList.h"
#include "runtime/foundation/items/ItemPlaces.h"
#include "runtime/foundation/lists/ListValue.h"
#include "runtime/foundation/lists/RowHeader.h"
#include "runtime/foundation/text/CharMap.h"
#include "runtime/foundation/text/LetterCase.h"

namespace pardo {
namespace {

// The length to which typeForSlot cuts variable-length columns.
constexpr int32_t kLongestSlotText = 255;

/// The items of the system class that stand for a property of the list in use.
struct PropertyItem {
    int16_t item;
    int column;
};

// Pairs each item number with a property column. findColumnByItem looks here before it looks at
// the bindings.
constexpr PropertyItem kPropertyItems[] = {
    {102, list_column::kCurrentLine},
    {103, list_column::kMaxLines},
    {104, list_column::kLineCount},
    {120, list_column::kSelected},
};

// Fits a column type to rows of fixed size: a variable-length type of length 1000 gets 255, a
// block type is replaced by the default type, and others stay as they are.
TypeDesc typeForSlot(TypeDesc type) {
    if (isVariableLengthType(type.type)) return {type.type, type.subtype, std::min(type.length, kLongestSlotText)};
    return isBlockType(type.type) ? TypeDesc() : type;
}

/// The first part of a command's parameter names the list; the one for column n is part n + 1.
bool hasColumnParts(Bytes parameters) {
    // With a single part, the columns' own bindings are used instead.
    return parameterPartCount(parameters) > 1;
}

void readBoundItem(ItemAccess& items, const ItemRef& item, Value& value) {
    // Leaves the value untouched, so the caller must have cleared it.
    if (item.isEmpty()) return;
    // A substituted value takes the place of the item's own and is converted here. The normal read
    // below is then skipped.
    if (items.substitutedValue(item, value)) return inboundMap().convertValue(value);
    items.getItemValue(item, DataType::AsStored, kNoSubtype, value);
}

/// The same through the place where the item was last found, which it keeps for the next read. A place that cannot
/// be kept is not looked for again while the change count of item places stands.
void readBoundItem(ItemAccess& items, const ItemRef& item, KeptPlace& place, Value& value) {
    // A place found in another context is not used, even for the same item.
    if (item.isEmpty() || (place.access == &items && items.readKept(place, item, value))) return;
    readBoundItem(items, item, value);
    // The search is made only when the change count has moved on since the place was noted. If it
    // fails, only the present count is noted, which stops the next search but not the normal read.
    if (place.changeCount != item_places::changeCount() && !items.findPlace(item, place))
        place = {item_places::changeCount()};
}

}  // namespace

// A list may hold columns without having definitions, and then the row itself tells how many.
int ListValue::columnCount() const {
    return definitions() ? definitions()->count() : RowValue::columnCount();
}

TypeDesc ListValue::columnType(int column) const {
    // Tests the outer limits first, so that what lies above the last real column below is surely a
    // property, which is a number. Without definitions a real column counts as binary.
    if (column < 1 || column > list_column::kRowNumber) return {DataType::Untyped};
    if (column > list_column::kLastReal) return {DataType::Number};
    return definitions() ? definitions()->getType(column) : TypeDesc{DataType::Binary};
}

// Gives the number of the column that was defined, which may differ from the one asked for, or 0
// if the list is full.
int ListValue::defineColumn(int column, const ItemRef& item, TypeDesc type) {
    ItemRef bound = item.isEmpty() ? ItemRef() : currentItems().resolveIndirectItem(item);
    if (bound.isFileField()) bound.setGroupCode(item_group::kSystem);
    // The stored rows follow the old column types, so they go before a type changes. They are gone
    // even if 0 is returned.
    dropAll();
    DefinitionList& columns = ownDefinitions();

    // An item that is bound already keeps its column, whatever number was asked for, so that it
    // does not get a second one.
    if (const int known = bound.isEmpty() ? 0 : findBoundColumn(bound)) column = known;
    // Any number outside the present columns adds one at the end: with three columns, both 0 and 9
    // give column 4.
    if (column < 1 || column > columns.count()) {
        if (columns.count() >= list_column::kLastReal) return 0;
        column = columns.count() + 1;
    }
    if (hasSlots()) type = typeForSlot(type);
    columns.setType(column, type.type == DataType::Sequence ? TypeDesc{DataType::Integer} : type);
    // Follows setType, since setBinding ignores a column that does not exist yet.
    setBinding(column, bound, !bound.isEmpty());
    return column;
}

// Keeping the rows still unloads the current one, because its cells were read by the old
// definitions.
void ListValue::setDefinitions(MaybeOwned<DefinitionList> definitions, bool keepRows) {
    if (keepRows) {
        unload();
    } else {
        dropAll();
    }
    RowValue::setDefinitions(std::move(definitions));
    // The fixed layout depends on the column types, so it is built again for the new ones.
    if (m_kind == ListKind::FixedLayout) buildFixedLayout(row_header::kFlagsOnly);
    m_listChanged = true;
}

void ListValue::clearColumns() {
    // This drops the rows too. The bindings are cleared separately because they are kept outside
    // the definitions, by column number.
    setDefinitions(nullptr, false);
    m_bindings.clear();
    m_boundPlaces.clear();
}

void ListValue::redefine(ListKind kind, bool keepColumns) {
    // Done while the kind is still the old one, which the stored rows belong to.
    dropAll();
    m_kind = kind;
    if (!keepColumns) clearColumns();
}

ErrorCode ListValue::copyColumns(const ListValue& source, bool bindingsOnly) {
    for (int column = 1, count = source.columnCount(); column <= count; ++column) {
        const ItemRef item = source.getBinding(column);
        if (bindingsOnly) {
            // A column that this list does not have is skipped by setBinding.
            setBinding(column, item, !item.isEmpty());
        } else if (defineColumn(0, item, source.columnType(column)) == 0) {
            // Stops at the first column that does not fit. Those added before it stay.
            return ErrorCode::Refused;
        }
    }
    return ErrorCode::None;
}

// The bindings may be fewer than the columns, and the missing ones read as unbound.
ItemRef ListValue::getBinding(int column) const {
    return column >= 1 && column <= std::ssize(m_bindings) ? m_bindings[column - 1] : ItemRef();
}

void ListValue::setBinding(int column, const ItemRef& item, bool nameAfterItem) {
    if (column < 1 || column > columnCount()) return;
    // Binding column 3 first leaves columns 1 and 2 with empty items.
    if (column > std::ssize(m_bindings)) m_bindings.resize(column);
    m_bindings[column - 1] = item;
    // The kept places belong to the old bindings. storeItemsToRow sets up the table again when its
    // size differs from theirs.
    m_boundPlaces.clear();
    if (!nameAfterItem || !definitions()) return;
    ownDefinitions().setName(column, itemNames().getItemName(item));
    m_listChanged = true;
}

// Start with a counter of 0. Two columns give 1, then 2, then nothing with the counter back at 0.
// An unbound column gives an empty item, which does not end the walk.
std::optional<ItemRef> ListValue::nextBinding(int& counter) const {
    counter = counter < columnCount() ? counter + 1 : 0;
    return counter == 0 ? std::nullopt : std::optional(getBinding(counter));
}

// Gives the first match, counted from 1, or 0 if there is none.
int ListValue::findBoundColumn(const ItemRef& item) const {
    const auto found = std::ranges::find_if(
        m_bindings, [&](const ItemRef& bound) { return !bound.isEmpty() && bound.sameItem(item); });
    return found == m_bindings.end() ? 0 : static_cast<int>(found - m_bindings.begin()) + 1;
}

int ListValue::findColumnByItem(const ItemRef& item) const {
    if (item.isFileField()) {
        const auto property = std::ranges::find(kPropertyItems, item.itemNumber(), &PropertyItem::item);
        if (property != std::end(kPropertyItems)) return property->column;
    }
    return findBoundColumn(item);
}

// Compares with the names of the bound items, not those in the definitions, so an unbound column
// is not found.
int ListValue::findColumnByName(std::string_view name, Translate translate) const {
    CountedString sought(name);
    // Converts a copy in place, as the caller's text must stay unchanged.
    if (translate == Translate::Yes) outboundMap().convertBuffer(sought.mutableBytes());
    for (int column = 1; column <= std::ssize(m_bindings); ++column) {
        const ItemRef& bound = m_bindings[column - 1];
        if (!bound.isEmpty() && sameText(itemNames().getItemName(bound), sought, true)) return column;
    }
    return 0;
}

ErrorCode ListValue::loadRowToItems(ItemAccess& items, int32_t row, const ItemScope& scope, Bytes parameters) {
    // For a missing row the items are still set, to an empty value, before the refusal is
    // returned.
    const bool exists = hasRow(row);
    for (int column = 1; column <= columnCount(); ++column) {
        ItemRef item;
        if (hasColumnParts(parameters)) {
            const std::optional<Calculation> part = evaluator().findParameterPart(column + 1, parameters);
            // The first part that is missing ends the loop, and the items for later columns keep
            // their values.
            if (!part) break;
            if (part->kind == CalculationKind::ItemReference) item = ItemRef::fromTokens(scope, part->tokens);
        } else {
            item = getBinding(column);
        }
        if (!item.isEmpty()) items.setItemValue(item, exists ? copyOfCell(row, column) : Value());
    }
    return exists ? ErrorCode::None : ErrorCode::Refused;
}

/// Reading through a kept place runs nothing that could change the bindings, so the binding is read where it lies.
bool ListValue::readKeptBinding(ItemAccess& items, int column, Value& value) {
    // Both tables may be shorter than the column count. False sends the caller to the full read.
    if (column > std::ssize(m_boundPlaces) || column > std::ssize(m_bindings)) return false;
    const KeptPlace& place = m_boundPlaces[column - 1];
    return place.access == &items && items.readKept(place, m_bindings[column - 1], value);
}

ErrorCode ListValue::storeItemsToRow(ItemAccess& items, int32_t row, const ItemScope& scope, Bytes parameters) {
    const bool fromParts = hasColumnParts(parameters);
    // Without parts or definitions nothing tells which items to store.
    if (!fromParts && !definitions()) return ErrorCode::Refused;
    ExtendedValue value;
    if (!fromParts && m_boundPlaces.size() != m_bindings.size()) m_boundPlaces.assign(m_bindings.size(), {});
    // Evaluating may run a method that does anything to this list.
    for (int column = 1; column <= columnCount() && hasRow(row); ++column) {
        // One value serves all columns, and an unbound column must not take over the value of the
        // one before it.
        value.clear();
        if (fromParts) {
            const std::optional<Calculation> part = evaluator().findParameterPart(column + 1, parameters);
            if (part && part->kind != CalculationKind::None) evaluator().evaluateParameter(items, scope, *part, value);
            // A part that is absent or gives no value leaves its cell as it was.
            if (value.type() == DataType::Untyped) continue;
        } else if (!readKeptBinding(items, column, value)) {
            // Copies, as reading may change the bindings.
            const bool kept = column <= std::ssize(m_boundPlaces);
            KeptPlace place = kept ? m_boundPlaces[column - 1] : KeptPlace{};
            readBoundItem(items, getBinding(column), place, value);
            // The size is tested again, as the read may have emptied the table.
            if (kept && column <= std::ssize(m_boundPlaces)) m_boundPlaces[column - 1] = place;
        }
        if (hasRow(row)) setLoadedCell(row, column, value, CellAccess::FollowReference);
    }
    // The row is packed into its slot once, after its last cell, and is refused then if it no longer fits.
    if (hasSlots()) writeBack();
    return hasRow(row) ? ErrorCode::None : ErrorCode::Refused;
}

}  // namespace pardo
