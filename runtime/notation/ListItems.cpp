/*
 * Lets paths reach into lists: to the properties of a list, to its columns, to its cells and to
 * lists held inside cells. Items store the list's variable and a column or a place, never the list
 * itself, which is looked up for each request through the variable or through the chain of
 * enclosing cells. Whether a request changes the list has to be decided before that lookup,
 * because the lookup is told so. listRequest serves whichever item holds a list, and the column
 * and cell items answer for themselves. What none of them answers goes to the group's defaults or
 * to the common handling.
 */
#include "runtime/notation/ListItems.h"

#include <charconv>
#include <string>

#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/foundation/items/ItemRef.h"
#include "runtime/foundation/lists/ListValue.h"
#include "runtime/notation/GroupRequests.h"
#include "runtime/notation/PropertyNames.h"
#include "runtime/notation/TypeConstants.h"
#include "runtime/notation/VariableItem.h"

namespace pardo::paths {
namespace {

/// The properties of a list that the items holding one answer.
namespace list_property {
constexpr int16_t kLineCount = 620;
constexpr int16_t kMaxLines = 621;
constexpr int16_t kCurrentLine = 622;
constexpr int16_t kColumnCount = 623;
constexpr int16_t kNotVariableRows = 625;
}  // namespace list_property

/// The properties of a column.
namespace column_property {
constexpr int16_t kDataName = 443;
// These three must stay consecutive and in the order of type, subtype and length, because
// ListColumnItem::answer turns them into the common type questions by their distance from this
// one.
constexpr int16_t kType = 630;
constexpr int16_t kSubtype = 631;
constexpr int16_t kLength = 632;
}  // namespace column_property

// The literals repeat the numbers of column_property and have to change together with them.
constexpr auto kColumnProperties = withCommonProperties(std::array<int16_t, 4>{443, 630, 631, 632});
// A cell lists these properties whether or not it holds a list; without one, requests for them end
// in the common handling.
constexpr auto kCellProperties = withCommonProperties(std::array<int16_t, 6>{620, 621, 622, 623, 624, 625});

/// A column's name is text of at most this length.
constexpr int32_t kColumnNameLength = 255;
/// A cell and a variable that holds a list take two arguments: the column and the line of a cell.
constexpr int kCellArguments = 2;
/// Lists inside cells are followed this deep.
constexpr int kMostNestedLists = 20;

/// A column defined for an item that designates nothing is character text of this length.
constexpr TypeDesc kUnboundColumnType{DataType::Character, 0, 8};

constexpr int16_t kColumnMethods[] = {40, 41, 42, 44, 47};
/// One or two arguments: the item and the length.
constexpr uint16_t kColumnAddArguments = (2 << 8) | 1;
constexpr GroupDefaults kColumnDefaults{ItemClass::ListColumn, kColumnAddArguments, kColumnMethods, TextId{0},
                                        TextId{0}};

// The range also takes in 624, which has no case of its own: reading it gives no answer, and
// asking whether it can be assigned gives 0.
bool isListProperty(int16_t code) {
    return code >= list_property::kLineCount && code <= list_property::kNotVariableRows;
}

/// The answer of the list to a read (0), an assignment (9) or the question whether it can be assigned (10);
/// none for another request.
std::optional<int32_t> listPropertyAnswer(ListValue& list, int16_t code, int16_t asked, const CallRecord& call) {
    using namespace list_property;
    // The line limit and the current line are the only properties that can be set; the others are
    // derived from the list.
    const bool assignable = code == kMaxLines || code == kCurrentLine;
    if (asked == property::kCanAssign) return assignable ? 1 : 0;
    if (asked == property::kAssign) {
        // An assignment to a read-only property gets no answer instead of 0, so the holder's own
        // handling decides.
        if (!assignable) return std::nullopt;
        const int32_t argument = argumentInt(call, 1);
        // The list may refuse the line, which is answered with 0, whereas setting the limit always
        // answers 1.
        if (code == kCurrentLine) return list.setCurrentLine(argument) == ErrorCode::None ? 1 : 0;
        list.setMaxLines(argument);
        return 1;
    }
    if (asked != property::kValue) return std::nullopt;
    switch (code) {
        case kLineCount: return list.rowCount();
        case kMaxLines: return list.maxLines();
        case kCurrentLine: return list.currentLine();
        case kColumnCount: return list.columnCount();
        case kNotVariableRows: return list.storageKind() != ListKind::Variable ? 1 : 0;
        default: return std::nullopt;
    }
}

/// The item that a text names, seen from the scope; nothing when it names none.
std::optional<ItemRef> itemNamed(const ItemScope& scope, std::string_view name) {
    ItemRef item;
    // An empty name is sorted out before the lookup, and a lookup that succeeds but leaves the
    // item empty also counts as naming nothing.
    if (name.empty() || item.fromName(scope, name).code != ErrorCode::None || item.isEmpty()) return std::nullopt;
    return item;
}

/// The column that a text names: the one bound to the item of that name, else the one of that name; 0 for none.
int columnNamed(const ListValue& list, const ItemScope& scope, std::string_view name) {
    // The binding goes before the name: if the text names an item to which a column is bound, that
    // column wins even when another one bears the name. If the item is bound to no column, the
    // search by name still follows.
    if (const std::optional<ItemRef> item = itemNamed(scope, name))
        if (const int column = list.findColumnByItem(*item); column != 0) return column;
    return list.findColumnByName(name);
}

/// The column that an argument gives, by number or by name; 0 for none.
int columnOfArgument(const ListValue& list, const CallRecord& call, int n) {
    // The type of the argument decides: the text "2" is looked up as a name, and only a value of
    // another type is taken as a column number.
    Value argument;
    call.argument(n, argument);
    if (argument.type() == DataType::Character) {
        CountedString scratch;
        return columnNamed(list, call.scope, argument.peekText(scratch));
    }
    const int32_t column = argument.getInt();
    // Numbers out of range become 0, the same answer as for an unknown name, and makeCell turns
    // that 0 into no item.
    return column >= 1 && column <= list_column::kLastReal ? column : 0;
}

/// The item of the list's variable or cell that the column's group hangs below.
const NotationItem* holderAbove(const NotationItem& item) {
    // Between a column and its holder stands the property item of the columns group, so items of
    // that class are skipped. Null when the column has no holder above it.
    const NotationItem* holder = item.parent();
    while (holder && holder->itemClass() == ItemClass::Property) holder = holder->parent();
    return holder;
}

/// A new chain for the holder of a list: its own copy, or the variable below the root when there is none.
std::unique_ptr<NotationItem> holderChain(const NotationItem* holder, const PlainItem& variable) {
    // The chain is copied because the new item takes ownership of its parents, while the holder
    // keeps its own.
    return holder ? holder->cloneItemChain() : makeVariableItem(variable);
}

std::unique_ptr<NotationItem> makeCell(const NotationItem& holder, const PlainItem& variable, CellPlace place) {
    if (place.column < 1 || place.line < 1) return nullptr;
    return makeItem<ListCellItem>(holder.cloneItemChain(), variable, place);
}

/// Answers the methods of the group of a list's columns.
class ColumnGroupRequest {
public:
    // Keeps references to the holder, the call and the result, so it must not outlive the request;
    // listRequest uses it as a temporary.
    ColumnGroupRequest(const NotationItem& holder, const PlainItem& variable, ListValue* list, Request request,
                       const CallRecord& call, Value& result)
        : m_holder(holder),
          m_variable(variable),
          m_list(list),
          m_asked(GroupRequest::of(request)),
          m_call(call),
          m_result(result) {}

    /// False when no column was found, which leaves the request to the group's defaults. Without the list, as
    /// while a method is compiled, a column is found by number only.
    bool answer() {
        // Questions about a method, as opposed to calls of it, are left to the group's defaults.
        if (m_asked.asked != 0) return false;
        if (m_asked.method == property::kValue) {
            answerItem(m_result, groupParent(m_call, m_holder, kListColumnsGroup));
            return true;
        }
        // Has to stand before the test for a list, since finding by number works without one.
        if (m_asked.method == group_method::kFindByNumber) return answerColumn(argumentInt(m_call, 1), true);
        if (!m_list) return false;
        switch (m_asked.method) {
            case group_method::kFindByName: {
                CountedString scratch;
                Value argument;
                m_call.argument(1, argument);
                // A name that is not found gives column 0, which answerColumn rejects.
                return answerColumn(columnNamed(*m_list, m_call.scope, argument.peekText(scratch)));
            }
            case group_method::kFirst: return answerColumn(1);
            // The three ways of adding share define, which asks the request where its own
            // arguments begin.
            case group_method::kAdd:
            case group_method::kAddBefore:
            case group_method::kAddAfter: return define();
            case group_method::kNext: {
                const auto column = argumentOfClass<ListColumnItem>(m_call, 1);
                // The column given must belong to this same list object. After the last column,
                // column + 1 exceeds the count and answerColumn ends the walk.
                return column && column->list(false) == m_list && answerColumn(column->column() + 1);
            }
            default: return false;
        }
    }

private:
    bool answerColumn(int column, bool byNumber = false) {
        // With a list, only its existing columns are valid; without one, any number up to the last
        // real column passes. Both bounds are tested before the number is cut to 16 bits.
        if (column < 1 || column > (m_list ? m_list->columnCount() : list_column::kLastReal)) return false;
        auto item = makeItem<ListColumnItem>(groupParent(m_call, m_holder, kListColumnsGroup), m_variable,
                                             static_cast<int16_t>(column));
        item->setByNumber(byNumber);
        answerItem(m_result, std::move(item));
        return true;
    }

    /// A new column bound to the item that the argument names, of its type or of the length given.
    bool define() {
        const int first = m_asked.firstAddArgument();
        // A text that names no item still defines a column, unbound and of type
        // kUnboundColumnType.
        const std::optional<ItemRef> item = itemNamed(m_call.scope, argumentText(m_call, first));
        TypeDesc type = item ? currentItems().getItemType(*item) : kUnboundColumnType;
        // The length is optional, and one below 1 is ignored, so the length of the item's type, or
        // 8 for an unbound column, stays.
        if (m_call.argumentCount() > first)
            if (const int32_t length = argumentInt(m_call, first + 1); length >= 1) type.length = length;
        const int before = m_list->columnCount();
        const int column = m_list->defineColumn(0, item.value_or(ItemRef()), type);
        // Success is judged by the growth of the column count: if it did not rise, no column is
        // answered and the defaults take over.
        return m_list->columnCount() > before && answerColumn(column);
    }

    const NotationItem& m_holder;
    const PlainItem& m_variable;
    // Null while no list is there; then only the group itself and a column by number are answered.
    ListValue* m_list;
    GroupRequest m_asked;
    const CallRecord& m_call;
    Value& m_result;
};

}  // namespace

std::optional<CellPlace> parseCellReference(std::string_view text) {
    std::optional<int64_t> column;
    std::optional<int64_t> line;
    std::optional<int64_t>* reading = nullptr;
    for (const char c : text) {
        if (c == 'C' || c == 'c' || c == 'R' || c == 'r') {
            reading = c == 'C' || c == 'c' ? &column : &line;
            // A second C or R is refused, even when the first had no digits.
            if (reading->has_value()) return std::nullopt;
            *reading = 0;
        } else if (c >= '0' && c <= '9' && reading) {
            **reading = **reading * 10 + (c - '0');
            // Checked after each digit, so the 64-bit numbers never grow beyond ten times their
            // limit and cannot overflow on a long run of digits.
            if (column.value_or(0) > list_column::kLastReal || line.value_or(0) > INT32_MAX) return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    // Catches a missing part as well as a 0, such as "C0R1" or "CR5", where a letter without
    // digits counts as 0.
    if (column.value_or(0) < 1 || line.value_or(0) < 1) return std::nullopt;
    return CellPlace{static_cast<int16_t>(*column), static_cast<int32_t>(*line)};
}

// Tells callers whether to fetch the list for a change. Adding a column counts as one although it
// is a method call and not an assignment.
bool changesList(Request request) {
    return request.codes[1] == property::kAssign ||
           (request.codes[0] == kListColumnsGroup && GroupRequest::of(request).isAdd());
}

ListValue* listOfVariable(const PlainItem& variable, bool forChange) {
    // An indirect item is resolved first, so the list is that of the item finally meant. Callers
    // have to expect null.
    Value* value = currentItems().itemValuePointer(currentItems().resolveIndirectItem(ItemRef(variable)), forChange);
    return value ? value->heldList() : nullptr;
}

// False leaves the request to the holder, with the result untouched. A request to the columns
// group is fully answered here, even when the list is null.
bool listRequest(NotationItem& holder, const PlainItem& variable, ListValue* list, Request request,
                 const CallRecord& call, Value& result) {
    if (request.codes[0] == kListColumnsGroup) {
        if (!ColumnGroupRequest(holder, variable, list, request, call, result).answer())
            answerGroupDefaults(holder, kColumnDefaults, request, call, result);
        return true;
    }
    if (!list || !isListProperty(request.codes[0]) || request.codes[2] != 0) return false;
    const std::optional<int32_t> answer = listPropertyAnswer(*list, request.codes[0], request.codes[1], call);
    if (answer) result.setInt(*answer);
    return answer.has_value();
}

// Only the form of the text is checked, not the size of the list: "C9R100" gives a cell item also
// where no such line exists.
std::unique_ptr<NotationItem> cellOfReference(const NotationItem& holder, const PlainItem& variable,
                                              std::string_view text) {
    const std::optional<CellPlace> place = parseCellReference(text);
    return place ? makeCell(holder, variable, *place) : nullptr;
}

std::unique_ptr<NotationItem> listCellItem(const NotationItem& holder, const PlainItem& variable, const ListValue& list,
                                           const CallRecord& call) {
    const int column = columnOfArgument(list, call, 1);
    // A negative line becomes 0, for which makeCell gives no item.
    const int32_t line = std::max(argumentInt(call, 2), 0);
    return makeCell(holder, variable, CellPlace{static_cast<int16_t>(column), line});
}

ListColumnItem::ListColumnItem(const PlainItem& variable, int16_t column, int16_t propertyCode)
    : NotationItem(ItemClass::ListColumn, propertyCode, kColumnProperties), m_variable(variable), m_column(column) {}

// The parent chain decides which list is meant: below a cell it is the list inside that cell,
// otherwise the list of the variable.
ListValue* ListColumnItem::list(bool forChange) const {
    const NotationItem* holder = holderAbove(*this);
    if (const auto* cell = dynamic_cast<const ListCellItem*>(holder)) return cell->heldList(forChange);
    return listOfVariable(m_variable, forChange);
}

bool ListColumnItem::sameFields(const NotationItem& other) const {
    const auto& column = static_cast<const ListColumnItem&>(other);
    // Compares the list objects and not the paths, so one column reached in two ways is the same.
    // If neither item finds a list, equal numbers are enough.
    return column.m_column == m_column && column.list(false) == list(false);
}

bool ListColumnItem::appendSegmentTokens(PathWriter& out) const {
    return appendMemberSegment(out, m_column);
}

void ListColumnItem::handleRequest(Request request, const CallRecord& call, Value& result) {
    // Owner and number are answered before the list is looked up, so they work also while there is
    // none.
    if (answerPlace(request, result)) return;
    ListValue* list = this->list(request.codes[1] == property::kAssign);
    // The list may have fewer columns than when the item was made, so the number is tested against
    // the count on each request.
    if (!list || m_column > list->columnCount() || !answer(*list, request, call, result))
        handleCommonRequest(request, call, result);
}

bool ListColumnItem::answerPlace(Request request, Value& result) const {
    const auto [code, what, about] = request.codes;
    if (about != 0 || (code != property::kOwner && code != property::kNumber)) return false;
    if (what == property::kCanUse) {
        answerFlag(result, true);
        return true;
    }
    if (what != property::kValue) return false;
    if (code == property::kNumber) {
        result.setInt(m_column);
    } else {
        // The owner is the columns group, rebuilt on a copy of the holder's chain, or on the
        // variable when the column has no holder.
        answerItem(result, makeItem<PropertyItem>(holderChain(holderAbove(*this), m_variable), kListColumnsGroup));
    }
    return true;
}

bool ListColumnItem::answer(ListValue& list, Request request, const CallRecord& call, Value& result) {
    const auto [code, what, about] = request.codes;
    if (about != 0) return false;
    if (code == property::kName || code == column_property::kDataName) return answerName(list, what, call, result);
    if (what != property::kValue) return false;
    const TypeDesc type = list.columnType(m_column);
    switch (code) {
        case property::kValue: answerItem(result, cloneItemChain()); return true;
        case column_property::kType:
        case column_property::kSubtype:
        case column_property::kLength: {
            // For example, 632 lies 2 above 630 and becomes kType + 2, the common question for the
            // length.
            const auto asked = static_cast<int16_t>(property::kType + (code - column_property::kType));
            dataTypeConstant(asked, type.type, type.subtype, type.length, result);
            return true;
        }
        default: return false;
    }
}

bool ListColumnItem::answerName(ListValue& list, int16_t what, const CallRecord& call, Value& result) const {
    switch (what) {
        case property::kValue: {
            const ItemRef binding = list.getBinding(m_column);
            // An unbound column shows its number, as in "C3"; a bound one shows the name of its
            // item.
            result.setText(binding.isEmpty() ? "C" + std::to_string(m_column)
                                             : std::string(itemNames().getItemName(binding).view()));
            return true;
        }
        case property::kType:
        case property::kSubtype:
        case property::kLength: dataTypeConstant(what, DataType::Character, 0, kColumnNameLength, result); return true;
        case property::kAssign: {
            const std::optional<ItemRef> item = itemNamed(call.scope, argumentText(call, 1));
            // Assigning a name binds the column to the item of that name. A name without an item
            // is answered with 0 and leaves the binding as it was.
            if (item) list.setBinding(m_column, *item, true);
            answerFlag(result, item.has_value());
            return true;
        }
        case property::kCanAssign: answerFlag(result, true); return true;
        default: return false;
    }
}

ListCellItem::ListCellItem(const PlainItem& variable, CellPlace place, int16_t propertyCode)
    : NotationItem(ItemClass::ListCell, propertyCode, kCellProperties), m_variable(variable), m_place(place) {}

ListValue* ListCellItem::outerList(bool forChange) const {
    return outerList(forChange, 0);
}

ListValue* ListCellItem::heldList(bool forChange) const {
    return heldList(forChange, 0);
}

// Works in turn with heldList. For a cell within a cell of a variable's list, this asks the outer
// cell for its held list, the outer cell asks its own outerList, and that one reaches the
// variable; the way back then picks one cell per level.
ListValue* ListCellItem::outerList(bool forChange, int depth) const {
    // The depth rises by one for each enclosing cell, so 20 of them are followed and a further one
    // gives null.
    if (const auto* outer = dynamic_cast<const ListCellItem*>(parent()))
        return depth < kMostNestedLists ? outer->heldList(forChange, depth + 1) : nullptr;
    return listOfVariable(m_variable, forChange);
}

ListValue* ListCellItem::heldList(bool forChange, int depth) const {
    ListValue* list = outerList(forChange, depth);
    // A missing list at any level gives null, which is passed down through all the cells inside
    // it.
    Value* cell = list ? list->cellAt(m_place.line, m_place.column, forChange) : nullptr;
    return cell ? cell->heldList() : nullptr;
}

bool ListCellItem::sameFields(const NotationItem& other) const {
    const auto& cell = static_cast<const ListCellItem&>(other);
    // Place and enclosing list both have to match, since C1R1 exists in every list that has a
    // cell. Two cells without a list are equal by place alone.
    return cell.m_place.column == m_place.column && cell.m_place.line == m_place.line &&
           cell.outerList(false) == outerList(false);
}

void ListCellItem::handleRequest(Request request, const CallRecord& call, Value& result) {
    // The name stands in the cell's path, which is written also while no list is there.
    if (request.codes[0] == property::kName && request.codes[1] == 0 && request.codes[2] == 0) {
        result.setText("C" + std::to_string(m_place.column) + "R" + std::to_string(m_place.line));
        return;
    }
    // An assignment can stand in two places: in the first code it sets the cell itself, in the
    // second it sets a property of the list held in the cell. Both change the enclosing list.
    ListValue* list = outerList(request.codes[0] == property::kAssign || changesList(request));
    if (!list || !answer(*list, request, call, result)) handleCommonRequest(request, call, result);
}

bool ListCellItem::answer(ListValue& list, Request request, const CallRecord& call, Value& result) {
    const auto [code, what, about] = request.codes;
    // These requests concern the list inside the cell, not the one that the cell belongs to, so
    // heldList is passed on. It may be null, which listRequest allows for.
    if (code == kListColumnsGroup || isListProperty(code))
        return listRequest(*this, m_variable, heldList(changesList(request)), request, call, result);
    if (what != 0 || about != 0) return false;
    switch (code) {
        case property::kValue: {
            // With two arguments, a column and a line, the request reaches into the held list. If
            // the cell holds none, the arguments are ignored and the cell's own value is answered.
            if (call.argumentCount() == kCellArguments)
                if (const ListValue* held = heldList(false)) {
                    answerItem(result, listCellItem(*this, m_variable, *held, call));
                    return true;
                }
            list.getCellValue(m_place.line, m_place.column, call.type, call.subtype, result);
            return true;
        }
        case property::kType:
        case property::kSubtype:
        case property::kLength: {
            // A cell has no type of its own here; it reports that of its column.
            const TypeDesc type = list.columnType(m_place.column);
            dataTypeConstant(code, type.type, type.subtype, type.length, result);
            return true;
        }
        case property::kMaxArguments: result.setInt(kCellArguments); return true;
        case property::kAssign: {
            Value value;
            call.argument(1, value);
            // A refusal by the list is answered with 0 and not passed on to the common handling.
            answerFlag(result, list.setCellGrowing(m_place.line, m_place.column, value) == ErrorCode::None);
            return true;
        }
        case property::kCanAssign: answerFlag(result, true); return true;
        case property::kOwner: answerItem(result, holderChain(parent(), m_variable)); return true;
        case property::kFindByName: {
            // The reference is read relative to the parent, so the result is another cell of the
            // same list and not one inside this cell. A cell without a parent has no chain to copy
            // and leaves the request to the common handling.
            const NotationItem* holder = parent();
            if (!holder) return false;
            auto cell = cellOfReference(*holder, m_variable, argumentText(call, 1));
            if (!cell) return false;
            answerItem(result, std::move(cell));
            return true;
        }
        default: return false;
    }
}

}  // namespace pardo::paths
