/*
 * Serves the list operations of the engine callback: reading and writing cells, running list
 * commands, and reporting definitions and statistics. A service first turns the external's list
 * reference into a `ListPlace` with `listOf`, then works on the list directly or, for changes that
 * a 4GL command makes, goes through `runOnList`. The last two services exchange their data through
 * a packed record that the external supplies. When a list or column cannot be found, nothing is
 * thrown: the service answers with its own failure value, or with empty text for a cell.
 */
#include <cctype>
#include <cstring>
#include <limits>

#include "runtime/foundation/lists/ListValue.h"
#include "runtime/interop/InteropHost.h"
#include "runtime/interop/Services.h"
#include "runtime/interop/ValueTransfer.h"

namespace pardo::interop::services {
namespace {

using external::ListOperation;
using external::ValueType;

constexpr int16_t kFirstListItem = 230;  ///< list reference n names item 230 + n of the system class
constexpr int kDefineListCommand = 261;
constexpr int kDefinitionParameter = 3;

/// A list that a service works on, and the item that holds it.
struct ListPlace {
    ItemRef item;
    // Borrowed from the value that `item` holds, so it must not be kept once that item may have
    // been assigned anew.
    ListValue* list;
};

// Tries the kinds of reference in a fixed order: the current list, the built-in range, then an
// ordinary field reference, which alone is followed through an indirect item. The answer is
// nothing when the reference names no item and also when the item's value holds no list, so
// callers need just one test.
std::optional<ListPlace> listOf(const CallFrame& frame, int16_t reference) {
    InteropHost& host = interopHost();
    std::optional<ItemRef> item;
    if (reference == external::list_ref::kCurrent)
        item = host.currentList();
    else if (reference >= external::list_ref::kFirstBuiltIn && reference <= external::list_ref::kLastBuiltIn)
        item = ItemRef(frame.scope, item_group::kSystem, static_cast<int16_t>(kFirstListItem + reference));
    else if (const std::optional<ItemRef> named = resolveFieldNumber(frame, reference))
        item = host.items().resolveIndirectItem(*named);
    if (!item || item->isEmpty()) return std::nullopt;
    Value* value = host.items().itemValuePointer(*item, true);
    ListValue* list = value ? value->heldList() : nullptr;
    if (!list) return std::nullopt;
    return ListPlace{*item, list};
}

/// The list's column bound to the item that the reference names; 0 when none is.
int columnOf(const CallFrame& frame, const ListValue& list, int16_t reference) {
    const std::optional<ItemRef> item = resolveFieldNumber(frame, reference);
    return item ? list.findColumnByItem(*item) : 0;
}

// Starts from empty text, so a missing list or column leaves the caller with an empty value rather
// than with whatever it held before.
void readCell(const CallFrame& frame, int16_t listReference, int32_t line, int16_t columnReference, Value& value) {
    value.setText("");
    const std::optional<ListPlace> place = listOf(frame, listReference);
    if (!place) return;
    const int column = columnOf(frame, *place->list, columnReference);
    if (column == 0) return;
    place->list->getCellValue(line, column, DataType::AsStored, kNoSubtype, value);
    value.makeOwned();
}

// Does nothing when the list, the column or the line does not exist. In particular a line beyond
// the end is not appended; an external that wants more lines uses `listOperation` for it.
void writeCell(const CallFrame& frame, int16_t listReference, int32_t line, int16_t columnReference,
               const Value& value) {
    const std::optional<ListPlace> place = listOf(frame, listReference);
    if (!place) return;
    const int column = columnOf(frame, *place->list, columnReference);
    if (column != 0 && place->list->hasRow(line)) place->list->setCellAt(line, column, value);
}

/// Runs a list command with the list made current, and puts the current list back afterwards.
bool runOnList(const ListPlace& place, CommandRequest request) {
    InteropHost& host = interopHost();
    // Must be read before the next line replaces it. It is also declared before `restore`, which
    // keeps a reference to it and is therefore destroyed first.
    const ItemRef saved = host.currentList();
    host.setCurrentList(place.item);
    // A destructor does the restoring so that the application's current list comes back when the
    // command throws as well as when it returns.
    struct Restore {
        InteropHost& host;
        const ItemRef& saved;
        ~Restore() { host.setCurrentList(saved); }
    } restore{host, saved};
    return host.runDerivedCommand(request);
}

// Ties an operation code of the protocol to the number of the command that carries it out.
// `takesNumber` tells whether the external's third argument goes along as the command's first
// parameter.
struct ListCommand {
    ListOperation operation;
    int command;
    bool takesNumber;
};

// Searched by operation, so the order of the rows has no meaning. `TestList` has no row because
// `listOperation` answers it without running a command.
constexpr ListCommand kListCommands[] = {
    {ListOperation::Clear, 262, false},       {ListOperation::AppendLine, 265, false},
    {ListOperation::InsertLine, 266, true},   {ListOperation::DeleteLine, 267, true},
    {ListOperation::ClearLine, 268, true},    {ListOperation::ReplaceLine, 264, true},
    {ListOperation::SetLineCount, 278, true},
};

}  // namespace

// The argument order differs from the other cell services: list, column, type, buffer, and last a
// block whose first half is the line and whose second half is the buffer's length. Without the
// block there is no line to read, and the buffer is left alone.
int16_t getListValue(const Arguments& arguments) {
    const auto* where = arguments.pointer<const external::ValueBlock>(4);
    if (!where) return 0;
    Value value;
    readCell(arguments.frame, arguments.word(0), static_cast<int32_t>(where->first), arguments.word(1), value);
    valueToExternal(value, static_cast<ValueType>(arguments.word(2)), static_cast<int32_t>(where->second),
                    arguments.pointer<void>(3));
    return 0;
}

int16_t getListNumber(const Arguments& arguments) {
    Value value;
    readCell(arguments.frame, arguments.word(0), arguments.number(1), arguments.word(2), value);
    valueToExternal(value, ValueType::Number, kNumberLength, arguments.pointer<void>(3));
    return 0;
}

// Arguments are list, line, column, type and data. The answer is 0 whether or not the cell was
// there to be written.
int16_t setListValue(const Arguments& arguments) {
    writeCell(arguments.frame, arguments.word(0), arguments.number(1), arguments.word(2),
              valueFromExternal(static_cast<ValueType>(arguments.word(3)), arguments.pointer<const void>(4)));
    return 0;
}

int16_t setListNumber(const Arguments& arguments) {
    writeCell(arguments.frame, arguments.word(0), arguments.number(1), arguments.word(2),
              valueFromExternal(ValueType::Number, arguments.pointer<const void>(3)));
    return 0;
}

// Here the column comes before the line, the reverse of `getListNumber`. A missing list or column
// is judged as the empty text that `readCell` leaves.
int16_t isListCellNull(const Arguments& arguments) {
    Value value;
    readCell(arguments.frame, arguments.word(0), arguments.number(2), arguments.word(1), value);
    return value.isNull() ? 1 : 0;
}

int16_t listOperation(const Arguments& arguments) {
    const auto operation = static_cast<ListOperation>(arguments.word(0));
    const std::optional<ListPlace> place = listOf(arguments.frame, arguments.word(1));
    // Has to come before the table lookup, which would find no row for this operation and answer 0
    // even for a good list.
    if (operation == ListOperation::TestList) return place ? 1 : 0;
    const auto* command = std::ranges::find(kListCommands, operation, &ListCommand::operation);
    if (!place || command == std::end(kListCommands)) return 0;
    CommandRequest request{command->command, {}, {}};
    // For example, `DeleteLine` with the number 5 runs command 267 with the parameter "5", while
    // `Clear` runs 262 with no parameter at all.
    if (command->takesNumber) request.parameters.push_back(std::to_string(arguments.number(2)));
    return runOnList(*place, std::move(request)) ? 1 : 0;
}

int16_t defineList(const Arguments& arguments) {
    const std::optional<ListPlace> place = listOf(arguments.frame, arguments.word(0));
    if (!place) return 0;
    std::string text = inboundText(callbackText(arguments.p[1]));
    // Finds the first character that is neither blank nor control. The lambda takes `unsigned
    // char` because the `<cctype>` functions are undefined for negative values, which accented
    // characters can be as plain `char`.
    const size_t start = static_cast<size_t>(
        std::ranges::find_if(text, [](unsigned char c) { return !std::isspace(c) && !std::iscntrl(c); }) -
        text.begin());
    CommandRequest request{kDefineListCommand, {}, {}};
    // A leading slash or exclamation mark becomes the command's first option and is cut off with
    // all that precedes it: " /A,B" has `start` 1, loses two characters and leaves "A,B". Text
    // without a mark goes on unchanged, leading blanks included.
    if (start < text.size() && (text[start] == '/' || text[start] == '!')) {
        text.erase(0, start + 1);
        request.options[0] = true;
    }
    // Parameters count from 1, so the definition lands at index 2 and the two before it stay
    // empty.
    request.parameters.resize(kDefinitionParameter);
    request.parameters[kDefinitionParameter - 1] = text;
    return runOnList(*place, std::move(request)) ? 1 : 0;
}

int16_t getListDefinition(const Arguments& arguments) {
    const std::optional<ListPlace> place = listOf(arguments.frame, arguments.word(0));
    if (!place || place->list->columnCount() == 0) return 0;
    std::string names;
    // An unbound column adds no name but keeps its comma, so positions still match columns: three
    // columns with the second unbound give "A,,C".
    for (int column = 1; column <= place->list->columnCount(); ++column) {
        if (column > 1) names += ',';
        const ItemRef bound = place->list->getBinding(column);
        if (!bound.isEmpty()) names += interopHost().itemName(bound);
    }
    valueToExternal(Value::ofText(names), ValueType::Text, arguments.word(1), arguments.pointer<void>(2));
    return 0;
}

namespace {

namespace statistics {
// Byte offsets into the external's record. The line count at 6 and the current line at 10 have
// four bytes each and are not aligned, which is why values are copied in rather than assigned
// through a typed pointer.
constexpr size_t kColumn = 0;
constexpr size_t kLineCount = 6;
constexpr size_t kCurrentLine = 10;
constexpr size_t kColumnNumber = 14;
constexpr size_t kMinimum = 16;
constexpr size_t kMaximum = 24;
constexpr size_t kAverage = 32;
constexpr size_t kTotal = 40;
}  // namespace statistics

template <class T>
void put(unsigned char* record, size_t offset, T value) {
    // Writes as many bytes as `T` has, so the argument's type must match the slot's width; callers
    // cast where it would not, as for the two-byte column number.
    std::memcpy(record + offset, &value, sizeof value);
}

}  // namespace

// Fills the record in stages and leaves at the first stage that cannot be done, so slots further
// on keep what the external had in them. A column reference of 0 asks for the line count and
// current line alone.
int16_t listStatistics(const Arguments& arguments) {
    auto* record = arguments.pointer<unsigned char>(1);
    if (!record) return 0;
    int16_t columnReference = 0;
    std::memcpy(&columnReference, record + statistics::kColumn, sizeof columnReference);
    std::optional<ItemRef> columnItem;
    if (columnReference != 0) {
        columnItem = resolveFieldNumber(arguments.frame, columnReference);
        if (!columnItem) return 0;
        columnItem = interopHost().items().resolveIndirectItem(*columnItem);
    }
    const std::optional<ListPlace> place = listOf(arguments.frame, arguments.word(0));
    if (!place) return 0;
    ListValue& list = *place->list;
    put(record, statistics::kLineCount, list.rowCount());
    // An empty list has its count of 0 stored but no figures. The exit also guarantees at least
    // one line below, so the average never divides by zero.
    if (list.rowCount() == 0) return 0;
    put(record, statistics::kCurrentLine, list.currentLine());
    if (!columnItem) return 1;
    const int column = list.findColumnByItem(*columnItem);
    put(record, statistics::kColumnNumber, static_cast<int16_t>(column));
    // The column number has been stored by now, so the external can see that no column was found,
    // while the four figures stay untouched.
    if (column <= 0 || column >= list_column::kLastReal) return interopHost().flag() ? 1 : 0;
    double total = 0;
    // Starting at the opposite extremes lets the first line replace both. It has to be `lowest()`,
    // since `min()` of a double is the smallest positive value and would beat a column of
    // negatives. Lines of 2, 4 and 9 give minimum 2, maximum 9, total 15 and average 5.
    double minimum = std::numeric_limits<double>::max();
    double maximum = std::numeric_limits<double>::lowest();
    for (int32_t line = 1; line <= list.rowCount(); ++line) {
        Value cell;
        list.getCellValue(line, column, DataType::Number, list.columnType(column).subtype, cell);
        const double number = cell.getNumber();
        total += number;
        minimum = std::min(minimum, number);
        maximum = std::max(maximum, number);
    }
    put(record, statistics::kMinimum, minimum);
    put(record, statistics::kMaximum, maximum);
    put(record, statistics::kAverage, total / list.rowCount());
    put(record, statistics::kTotal, total);
    return interopHost().flag() ? 1 : 0;
}

namespace {

namespace definition {
// Offsets into a second packed record. The flags, limits and pointers are read from it; the total
// length and column count are written back.
constexpr size_t kNamesAsText = 1;
constexpr size_t kReferences = 3;
constexpr size_t kMaxLength = 4;
constexpr size_t kMaxNames = 6;
constexpr size_t kTotalLength = 8;
constexpr size_t kColumnCount = 10;
constexpr size_t kTextPointer = 12;
constexpr size_t kReferencePointer = 20;  ///< pointer slots are eight bytes wide
constexpr int16_t kDefaultMaxNames = 256;
constexpr int16_t kLengthAllowance = 4;
}  // namespace definition

template <class T>
T take(const unsigned char* record, size_t offset) {
    // The copy is needed for the pointers at 12 and 20, which are not aligned to eight bytes.
    T value{};
    std::memcpy(&value, record + offset, sizeof value);
    return value;
}

}  // namespace

int16_t getListDefinitionInfo(const Arguments& arguments) {
    namespace def = definition;
    auto* record = arguments.pointer<unsigned char>(1);
    const std::optional<ListPlace> place = record ? listOf(arguments.frame, arguments.word(0)) : std::nullopt;
    if (!place) return -1;
    const bool asText = record[def::kNamesAsText] != 0;
    const bool withReferences = record[def::kReferences] != 0;
    const int maxLength = take<int16_t>(record, def::kMaxLength);
    int maxNames = take<int16_t>(record, def::kMaxNames);
    // Without references, a maximum of 0 stands for the default of 256. With references it stays
    // 0, and then neither names nor references are given, just the closing zero and the two
    // totals.
    if (maxNames == 0 && !withReferences) maxNames = def::kDefaultMaxNames;
    auto* text = take<char*>(record, def::kTextPointer);
    auto* references = take<int16_t*>(record, def::kReferencePointer);
    if (text) text[0] = 0;
    std::string names;
    int length = 0;
    int referenceCount = 0;
    InteropHost& host = interopHost();
    const ListValue& list = *place->list;
    for (int index = 0; index < list.columnCount(); ++index) {
        const ItemRef bound = list.getBinding(index + 1);
        const std::string name = bound.isEmpty() ? std::string() : host.itemName(bound);
        // Counts every column, also those that the limits keep out of the text. Names "A", "BB"
        // and "CCC" bring it to 1, 4 and 8; with a maximum length of 5 the text is "A,BB", yet 12
        // is stored, the 8 and the allowance of 4.
        length += static_cast<int>(name.size()) + (index > 0 ? 1 : 0);
        // Neither the commas nor the references go beyond their maximum.
        if (index > 0 && index < maxNames && length <= maxLength) names += ',';
        if (index < maxNames && length <= maxLength) names += name;
        if (withReferences && references && index < maxNames) {
            // The reference comes from looking the name up in the running method's scope. A name
            // that finds nothing still takes its place in the array, as 0.
            const std::optional<ItemRef> item = host.findItem(arguments.frame.scope, name);
            references[referenceCount++] = item ? fieldRefTable().fieldRefForItem(*item) : int16_t(0);
        }
    }
    // Ends the array, which therefore needs room for one reference more than the maximum number of
    // names.
    if (withReferences && references) references[referenceCount] = 0;
    if (asText && text) valueToExternal(Value::ofText(names), ValueType::Text, maxLength, text);
    put(record, def::kColumnCount, static_cast<int16_t>(list.columnCount()));
    put(record, def::kTotalLength, static_cast<int16_t>(length + def::kLengthAllowance));
    return 0;
}

}  // namespace pardo::interop::services
