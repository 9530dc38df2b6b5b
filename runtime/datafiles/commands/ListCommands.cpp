/*
 * Runs the commands that work on the application's current list: choosing and defining it, editing
 * and selecting its lines, exchanging data with other lists, sorting, searching, and filling it
 * with lines about the running application. kListCommands maps ranges of command numbers to
 * dispatchers, which pick a handler by number; onCurrentList binds the current list before such a
 * handler runs. Handlers return 0 or an error number, and many report their outcome separately
 * through setFlag. The build handlers other than listExternals gather their texts first and hand
 * them to appendLines. bindCurrentList remembers the last list it found in one static object, so
 * repeated commands on an unchanged list skip the lookup.
 */
#include "runtime/datafiles/commands/ListCommands.h"

#include <vector>

#include "runtime/datafiles/commands/ApplicationState.h"
#include "runtime/datafiles/commands/CommandFrame.h"
#include "runtime/datafiles/commands/RecordCommandState.h"
#include "runtime/datafiles/context/ApplicationLayer.h"
#include "runtime/datafiles/context/RecordContexts.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/foundation/items/ItemPlaces.h"
#include "runtime/foundation/lists/ListRef.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/interop/DllRegistry.h"
#include "runtime/library/Library.h"
#include "runtime/library/definitions/LibraryServices.h"
#include "runtime/library/types/DataTypeTexts.h"
#include "runtime/library/views/ItemWindow.h"
#include "runtime/methods/calculation/FieldListExpansion.h"
#include "runtime/methods/calculation/ParameterKind.h"
#include "runtime/methods/code/CommandLine.h"
#include "runtime/methods/code/MethodReferences.h"
#include "runtime/methods/execution/CommandTable.h"
#include "runtime/methods/execution/MethodInstance.h"

namespace pardo {
namespace {

using namespace record_command;

constexpr int16_t kNotAList = 2865;
constexpr int16_t kLineCountOutOfRange = 8131;
// Returned by merge and swap when the named list turns out to be the current list itself.
constexpr int16_t kSameList = 8152;
// The largest count that kSetLineCount accepts; the bound itself is allowed.
constexpr int32_t kMaxLineCount = 1000000000;

// Option numbers are local to a command. In nextSelected this same option means starting from the
// end of the list instead of from the current line.
constexpr int kAllLinesOption = 1;
constexpr int kBackwardOption = 2;
constexpr int kFixedListOption = 1;

/// How many lines pass between two tests for a user break.
constexpr int32_t kSelectBreakLines = 256;
constexpr int32_t kNextSelectedBreakLines = 128;
constexpr int32_t kListSearchBreakLines = 64;
// Used both when merging lines and when deleting selected ones.
constexpr int32_t kCopyBreakLines = 32;

/// The eight lists that every application has, items 231 to 238 of the system class.
constexpr int16_t kFirstBuiltInList = 231;
constexpr int16_t kLastBuiltInList = 238;

/// The list that a list-to-list command names.
struct NamedList {
    ItemRef item;
    ListRef list;
};

// Returns 0 with both members filled, or kNotAList when the parameter is no reference, the
// reference is empty, or the item holds no list. Callers return a nonzero result before they
// change the current list.
int16_t namedList(CommandLine& line, const ItemScope& scope, NamedList& named) {
    if (!line.getReferenceParameter(scope, named.item) || named.item.isEmpty()) return kNotAList;
    named.list.bindToItem(named.item);
    return named.list.isValid() ? 0 : kNotAList;
}

// Compares the list values, not the items, so two different references that lead to the same list
// count as the same.
bool isCurrentList(const ListRef& list, const CurrentList& current) {
    return list.list() == current.list.list();
}

/// Keeps the current list whole for the end of the method, when the line runs in a reversible block.
void saveListForUndo(const ItemScope& scope, const CurrentList& current) {
    if (MethodInstance* instance = MethodInstance::fromScope(scope); instance && instance->reversible())
        instance->saveItemForUndo(current.item);
}

/// The lines that a selection command works on: every line, or one; none when that one is outside the list.
struct LineRange {
    int32_t first = 0;
    int32_t last = 0;
    // Lines are numbered from 1, so a first line of 0 can stand for no range. Only first is
    // tested: {1, 0}, which the all-lines option gives for a list without lines, is not empty in
    // this sense.
    bool isEmpty() const { return first == 0; }
};

// kTestSelected ignores the all-lines option, because its answer is about a single line. Otherwise
// the line comes from lineNumber: in a list of 5 lines, 3 gives {3, 3}, 6 gives the empty range,
// and no number gives the current line, or the empty range if that is 0.
LineRange selectionRange(CommandLine& line, const ItemScope& scope, const ListRef& list) {
    if (line.testOption(kAllLinesOption) && line.command() != list_command::kTestSelected) return {1, list.rowCount()};
    const int32_t n = lineNumber(line, scope, list);
    if (n < 1 || n > list.rowCount()) return {};
    return {n, n};
}

// The current list's own commands.

int16_t setCurrentList(CommandLine& line, const ItemScope& scope) {
    ItemRef item;
    if (!line.getReferenceParameter(scope, item) || item.isEmpty()) return kNotAList;
    ListRef list;
    list.bindToItem(item);
    if (!list.isValid()) return kNotAList;
    // The former item is read before the switch and captured by value, so the undo record can
    // restore it after this function has returned.
    const ItemRef previous = applicationCurrentList();
    addUndoRecord(scope, [previous] { setApplicationCurrentList(previous); });
    setApplicationCurrentList(item);
    return 0;
}

int16_t defineList(CommandLine& line, const ItemScope& scope, CurrentList& current) {
    saveListForUndo(scope, current);
    ListRef& list = current.list;
    list.define(line.testOption(kFixedListOption) ? ListKind::Variable : ListKind::FixedLayout);
    std::vector<FieldListEntry> fields;
    (void)expandFieldListParameter(scope, line.getParameter(0).bytes, fields, false, false);
    for (const FieldListEntry& field : fields) {
        // Columns are numbered from 1, so count + 1 appends and keeps the order of the field list.
        // A result of 0 means that the column could not be added; columns added before it stay.
        if (list.addColumn(list.columnCount() + 1, field.item) == 0) return listCommandResult(ErrorCode::ListStorage);
    }
    return 0;
}

// Emptying is done by defining the list again with its own storage kind. With option 1 the eight
// built-in lists are emptied instead, and the current list is touched only if it is one of them.
int16_t clearList(CommandLine& line, const ItemScope& scope, CurrentList& current) {
    if (!line.testOption(kAllLinesOption)) {
        saveListForUndo(scope, current);
        current.list.define(current.list.storageKind());
        return 0;
    }
    for (int16_t item = kFirstBuiltInList; item <= kLastBuiltInList; ++item) {
        ListRef builtIn;
        builtIn.bindToItem(ItemRef(scope, item_group::kSystem, item));
        builtIn.define(builtIn.storageKind());
    }
    return 0;
}

/// 263 to 268 and 278: one line of the current list, or its line count.
int16_t lineCommand(CommandLine& line, const ItemScope& scope, CurrentList& current) {
    // Set before the work, so the early returns below leave the flag on too, including those with
    // an error.
    setFlag(true);
    ListRef& list = current.list;
    const CommandNumber command = line.command();
    if (command == list_command::kSetLineCount) {
        // The raw number is used here, not the current line as a substitute. A command without a
        // parameter therefore gives 0 and sets the list to no lines.
        const int32_t count = givenLineNumber(line, scope);
        if (count < 0 || count > kMaxLineCount) return kLineCountOutOfRange;
        return listCommandResult(list.setRowCount(count));
    }
    const auto parts = line.getPartsParameter();
    const Bytes partBytes = parts ? Bytes(parts->bytes) : Bytes();
    // given keeps what the command said, while n falls back to the current line. Adding a line
    // needs both, to tell a missing number from a chosen one.
    const int32_t given = givenLineNumber(line, scope);
    int32_t n = given > 0 ? given : list.currentRow();
    switch (command) {
        case list_command::kLoadLine:
            if (n == 0) return listCommandResult(ErrorCode::Refused);
            return listCommandResult(list.loadRowToItems(nullptr, n, scope, partBytes));
        case list_command::kReplaceLine:
            // Tested before storing, so that a number outside the list is refused instead of being
            // passed on to storeItemsToRow.
            if (!list.list() || !list.list()->hasRow(n)) return listCommandResult(ErrorCode::Refused);
            return listCommandResult(list.storeItemsToRow(nullptr, n, scope, partBytes));
        case list_command::kAddLine:
        case list_command::kInsertLine: {
            if (command == list_command::kAddLine && given <= 0) n = list.rowCount() + 1;
            const int32_t row = list.insertRow(n > 0 ? n : list.rowCount() + 1);
            // insertRow gives the new line's number, or an error code with its sign reversed; the
            // code is turned positive again here.
            if (row < 0) return listCommandResult(static_cast<int16_t>(-row));
            return listCommandResult(list.storeItemsToRow(nullptr, row, scope, partBytes));
        }
        case list_command::kDeleteLine: return listCommandResult(list.deleteRow(n));
        // Reached by kClearLine, the one number that the table sends here without a case above.
        default: return listCommandResult(list.clearRow(n));
    }
}

// Selection.

int16_t selectLines(CommandLine& line, const ItemScope& scope, CurrentList& current) {
    ListRef& list = current.list;
    const LineRange range = selectionRange(line, scope, list);
    // A line outside the list is no error: the flag goes off and the list stays as it is.
    if (range.isEmpty()) {
        setFlag(false);
        return 0;
    }
    if (line.command() == list_command::kTestSelected) {
        setFlag(list.isRowFlagSet(range.first));
        return 0;
    }
    // The nine commands 104 to 112 stand in the order of the Selection values, so the distance
    // from the first one is the operation: 104 gives 0 and 106 gives 2. Reordering either side
    // breaks this.
    const auto operation = static_cast<Selection>(line.command() - list_command::kSelect);
    if (list.selectRows(operation, range.first, range.last, breakEnabled()) == ErrorCode::UserBreak) return kUserBreak;
    setFlag(true);
    return 0;
}

// Looks for the next selected line and makes it current. The search starts beside the current
// line, or at the far end with option 1. When nothing is found the flag goes off and the current
// line stays where it was.
int16_t nextSelected(CommandLine& line, const ItemScope& /*scope*/, CurrentList& current) {
    ListRef& list = current.list;
    const bool backward = line.testOption(kBackwardOption);
    const int32_t count = list.rowCount();
    const int32_t step = backward ? -1 : 1;
    // With no current line, currentRow() is 0: going forward then starts at 1, while going
    // backward starts at -1, so the loop does not run and nothing is found.
    int32_t row = line.testOption(kAllLinesOption) ? (backward ? count : 1) : list.currentRow() + step;
    const BreakPoll poll;
    for (int32_t tested = 1; row >= 1 && row <= count; row += step, ++tested) {
        // tested starts at 1, so the first poll comes at the 128th line and short lists are never
        // polled.
        if (tested % kNextSelectedBreakLines == 0 && poll.broken()) return kUserBreak;
        if (list.isRowFlagSet(row)) {
            (void)list.setCurrentRow(row);
            setFlag(true);
            return 0;
        }
    }
    setFlag(false);
    return 0;
}

int16_t deleteSelected(CommandLine& /*line*/, const ItemScope& /*scope*/, CurrentList& current) {
    ListRef& list = current.list;
    const BreakPoll poll;
    int32_t tested = 0;
    for (int32_t row = list.rowCount(); row >= 1; --row) {
        if (++tested % kCopyBreakLines == 0 && poll.broken()) return kUserBreak;
        if (!list.isRowFlagSet(row)) continue;
        if (const ErrorCode error = list.deleteRow(row); error != ErrorCode::None) return listCommandResult(error);
    }
    setFlag(true);
    return 0;
}

// List to list.

/// The current search for testing lines; null when there is none.
int16_t lineSearch(bool wanted, std::unique_ptr<SearchSpec>& search) {
    search.reset();
    if (!wanted) return 0;
    // Having no search is not a failure: the result is 0 with a null search, which testLine treats
    // as passed by every line.
    const int16_t result = compileSearch(true, SearchMode::OneRecord);
    if (result == kNoSearch) return 0;
    if (result != 0) return result;
    // The caller owns this copy for the length of its loop. A null copy here means that memory ran
    // out, unlike the null left for no search.
    search = copyOfCompiledSearch();
    return search ? 0 : kOutOfMemory;
}

/// Whether the line that is bound to the items passes: 0, 1 or an error.
int16_t testLine(SearchSpec* search) {
    if (!search) return 0;
    return static_cast<int16_t>(search->testSearch(currentRecordContext()));
}

// Appends the lines of the named list to the current one. Values travel through the bound items:
// each source line is loaded into the items of its columns, and the new line is stored from the
// items of the current list's columns. Columns therefore match by their binding, not by position.
int16_t mergeList(CommandLine& line, const ItemScope& scope, CurrentList& current) {
    NamedList source;
    if (const int16_t error = namedList(line, scope, source)) return error;
    // Must come before the redefinition and the loop. If both were one list, option 1 would empty
    // the source, and without it each added line would raise the row count that the loop runs up
    // to, so it would not end.
    if (isCurrentList(source.list, current)) return kSameList;
    setFlag(true);
    ListRef& list = current.list;
    // With option 1 the current list first takes over the storage kind and columns of the source;
    // otherwise lines are added to what is there.
    if (line.testOption(1)) {
        list.define(source.list.storageKind());
        if (const ErrorCode error = list.copyColumns(source.list, false); error != ErrorCode::None)
            return listCommandResult(error);
    }
    std::unique_ptr<SearchSpec> search;
    // Option 2 limits the merge to lines that pass the current search.
    if (const int16_t error = lineSearch(line.testOption(2), search)) return error;
    const BreakPoll poll;
    for (int32_t row = 1; row <= source.list.rowCount(); ++row) {
        if (row % kCopyBreakLines == 0 && poll.broken()) return kUserBreak;
        (void)source.list.loadRowToItems(nullptr, row, scope);
        // Despite the variable's name, 1 is the result of a line that fails the search, so that
        // line is skipped.
        if (const int16_t passed = testLine(search.get()); passed == 1) {
            continue;
        } else if (passed != 0) {
            setFlag(false);
            return dataFileResult(passed);
        }
        const int32_t added = list.insertRow(list.rowCount() + 1);
        if (added < 0) return listCommandResult(static_cast<int16_t>(-added));
        if (const ErrorCode error = list.storeItemsToRow(nullptr, added, scope); error != ErrorCode::None)
            return listCommandResult(error);
    }
    return 0;
}

int16_t swapLists(CommandLine& line, const ItemScope& scope, CurrentList& current) {
    NamedList other;
    if (const int16_t error = namedList(line, scope, other)) return error;
    if (isCurrentList(other.list, current)) return kSameList;
    setFlag(true);
    return listCommandResult(current.list.swapContents(other.list));
}

int16_t copyDefinition(CommandLine& line, const ItemScope& scope, CurrentList& current) {
    NamedList source;
    if (const int16_t error = namedList(line, scope, source)) return error;
    ListRef& list = current.list;
    // A list without lines is redefined even without option 1, as there are no lines to keep.
    const bool redefine = line.testOption(1) || list.rowCount() == 0;
    // Copying a list's definition onto itself is allowed, unlike merging or swapping. The columns
    // are already right, so at most the list is defined again with its own kind.
    if (isCurrentList(source.list, current)) {
        if (redefine) list.define(list.storageKind());
        return 0;
    }
    if (redefine) {
        list.define(source.list.storageKind());
        return listCommandResult(list.copyColumns(source.list, false));
    }
    return listCommandResult(list.copyColumns(source.list, true));
}

int16_t bindColumns(CommandLine& line, const ItemScope& scope, CurrentList& current) {
    std::vector<FieldListEntry> fields;
    (void)expandFieldListParameter(scope, line.getParameter(0).bytes, fields, false, false);
    const int columns = current.list.columnCount();
    // Pairs columns and fields up to the shorter of the two: with 4 columns and 2 fields, columns
    // 3 and 4 keep their bindings. Columns count from 1 and the vector from 0, hence the - 1.
    for (int column = 1; column <= columns && column <= static_cast<int>(fields.size()); ++column)
        current.list.setBinding(column, fields[static_cast<size_t>(column) - 1].item);
    return 0;
}

int16_t sortList(CommandLine& /*line*/, const ItemScope& /*scope*/, CurrentList& current) {
    setFlag(true);
    // The sort order is built from the list value itself, so without one there is nothing to sort
    // and the command succeeds.
    if (!current.list.list()) return 0;
    const std::vector<SortField> fields = recordCommandState().sortFields.sortFields();
    ListSortOrder order =
        ListSortOrder::fromSortFields(dataClient().server().nationalOrder(), *current.list.list(), fields);
    return listCommandResult(current.list.sort(order, breakEnabled()));
}

/// 279: which lines are tested and what passing or failing does to them.
struct ListSearchMode {
    bool select = false;    ///< option 3: passing lines are selected
    bool deselect = false;  ///< option 4: failing lines are deselected
    bool selectedOnly = false;
    bool unselectedOnly = false;
    // True when the search changes selections over many lines instead of stopping at the first
    // match.
    bool marks() const { return select || deselect; }
};

// Lines whose selection could not change are left out of the test. Option 3 alone looks at
// unselected lines, option 4 alone at selected ones, and both together at every line, so the
// selection ends up matching the search. With neither, option 2 decides whether only selected
// lines are searched.
ListSearchMode listSearchMode(const CommandLine& line) {
    ListSearchMode mode{.select = line.testOption(3), .deselect = line.testOption(4)};
    mode.selectedOnly = mode.marks() ? mode.deselect && !mode.select : line.testOption(2);
    mode.unselectedOnly = mode.select && !mode.deselect;
    return mode;
}

// Works in two ways. Without marking, it stops at the first passing line and makes it current;
// with options 3 or 4 it goes through to the end and changes selections. The flag stays off unless
// a line was found or a selection really changed.
int16_t searchList(CommandLine& line, const ItemScope& scope, CurrentList& current) {
    setFlag(false);
    std::unique_ptr<SearchSpec> search;
    if (const int16_t error = lineSearch(true, search)) return error;
    ListRef& list = current.list;
    const ListSearchMode mode = listSearchMode(line);
    const int32_t first = line.testOption(1) ? 1 : list.currentRow() + 1;
    // If the search then finds nothing or is broken off, the list is left with no current line.
    if (!mode.marks()) (void)list.setCurrentRow(0);
    const BreakPoll poll;
    bool changed = false;
    for (int32_t row = first, tested = 1; row <= list.rowCount(); ++row, ++tested) {
        if (tested % kListSearchBreakLines == 0 && poll.broken()) return kUserBreak;
        const bool selected = list.isRowFlagSet(row);
        if ((mode.selectedOnly && !selected) || (mode.unselectedOnly && selected)) continue;
        // The tested line is made current just for the test, so the former one is put back before
        // the result is looked at, also when that result is an error.
        const int32_t former = list.currentRow();
        (void)list.setCurrentRow(row);
        (void)list.loadRowToItems(nullptr, row, scope);
        const int16_t result = testLine(search.get());
        (void)list.setCurrentRow(former);
        if (result > 1) return dataFileResult(result);
        const bool passes = result == 0;
        if (!mode.marks()) {
            if (!passes) continue;
            (void)list.setCurrentRow(row);
            setFlag(true);
            // The test already loaded this line into the items while it was current; it is loaded
            // again unless option 5 is set.
            if (!line.testOption(5)) (void)list.loadRowToItems(nullptr, row, scope);
            return 0;
        }
        // Writes only where the state differs from the result and the matching option is set. For
        // example, a selected line that fails is deselected under option 4 but left alone under
        // option 3.
        if (selected != passes && ((passes && mode.select) || (!passes && mode.deselect))) {
            (void)list.setRowFlag(row, passes);
            changed = true;
        }
    }
    if (changed) setFlag(true);
    return 0;
}

// Lines about the running application.

/// With option 1 (2 for 119) the current list is first made a list of one column, bound to a system item.
void redefineForBuild(CommandLine& line, const ItemScope& scope, CurrentList& current, int option, int16_t item) {
    if (!line.testOption(option)) return;
    saveListForUndo(scope, current);
    current.list.define(ListKind::Variable);
    (void)current.list.addColumn(1, ItemRef(scope, item_group::kSystem, item));
}

constexpr int16_t kTextLinesItem = 67;
constexpr int16_t kBuiltLinesItem = 68;

int16_t listColumns(CommandLine& line, const ItemScope& scope, CurrentList& current) {
    NamedList source;
    // A named source is resolved before the redefinition, so a bad name returns with the current
    // list unchanged. A parameter that is absent or empty means the current list.
    if (line.hasParameters() && !line.getValue(scope).isEmpty()) {
        if (const int16_t error = namedList(line, scope, source)) return error;
    } else {
        source.item = current.item;
        source.list.bindToItem(current.item);
    }
    redefineForBuild(line, scope, current, 1, kBuiltLinesItem);
    setFlag(true);
    // The columns are read first: when the source is the current list, the lines change its columns' count.
    std::vector<std::vector<std::string>> lines;
    for (int column = 1; column <= source.list.columnCount(); ++column) {
        const CountedString name = applicationLayer().itemName(source.list.getBinding(column), 0);
        const CountedString type = describeDataType(source.list.getColumnType(column), scope.library);
        lines.push_back({std::string(name.view()), std::string(type.view())});
    }
    return listCommandResult(appendLines(current.list, lines));
}

/// The names of the export formats are the texts from the first on, up to the first that is empty.
constexpr TextId kFirstExportFormat{10001};
// Bounds the search for the closing empty text: offsets 0 to 998 cover the numbers 10001 to 10999.
constexpr int kExportFormatTexts = 999;

int16_t listExportFormats(CommandLine& line, const ItemScope& scope, CurrentList& current) {
    redefineForBuild(line, scope, current, 1, kTextLinesItem);
    setFlag(true);
    std::vector<std::vector<std::string>> lines;
    for (int offset = 0; offset < kExportFormatTexts; ++offset) {
        const std::string_view name = resourceText(kFirstExportFormat + offset);
        if (name.empty()) break;
        lines.push_back({std::string(name)});
    }
    return listCommandResult(appendLines(current.list, lines));
}

constexpr int16_t kNoFileClass = 8189;
constexpr TextId kIndexedText{20024};
/// Field names with this are left out of lists of fields.
constexpr char kHiddenNameMark = '?';
constexpr int kRedefineFieldsOption = 2;

// Gives each field a line with its name, its type and a text when it is indexed. The class and its
// definitions are checked before the list is redefined, so kNoFileClass leaves the list as it was.
int16_t listFields(CommandLine& line, const ItemScope& scope, CurrentList& current) {
    const CountedString name = line.getTextParameter(scope, true);
    const auto fileClass = resolveClassReference(scope, trimmed(name.view()));
    Library* library = fileClass ? fileClass->scope().library : nullptr;
    if (!library) return kNoFileClass;
    const auto number = static_cast<ClassNumber>(fileClass->groupCode());
    const std::unique_ptr<DefinitionList> fields = fileClassDefinitions(*library, number);
    if (!fields) return kNoFileClass;
    redefineForBuild(line, scope, current, kRedefineFieldsOption, kBuiltLinesItem);
    setFlag(true);
    std::vector<std::vector<std::string>> lines;
    for (int field = 1; field <= fields->count(); ++field) {
        const CountedString fieldName = fields->getName(field);
        // Skipped fields leave no gap in the list, but field still counts them, so the item below
        // gets the field's real number and not its position among the lines.
        if (fieldName.view().empty() || fieldName.view().find(kHiddenNameMark) != std::string_view::npos) continue;
        const ItemRef item(fileClass->scope(), fileClass->groupCode(), static_cast<int16_t>(field));
        const bool indexed = isIndexedField(currentRecordContext(), item);
        lines.push_back({std::string(fieldName.view()),
                         std::string(describeDataType(fields->getType(field), library).view()),
                         indexed ? std::string(resourceText(kIndexedText)) : std::string()});
    }
    return listCommandResult(appendLines(current.list, lines));
}

// The default serves kFileClasses. A further class command added to the table would also be listed
// as files until it gets a case here.
LibraryClassKind buildKind(CommandNumber command) {
    switch (command) {
        case list_command::kMenuClasses: return LibraryClassKind::Menu;
        case list_command::kWindowClasses: return LibraryClassKind::Window;
        case list_command::kReportClasses: return LibraryClassKind::Report;
        case list_command::kSearchClasses: return LibraryClassKind::RowTable;
        default: return LibraryClassKind::File;
    }
}

int16_t listClasses(CommandLine& line, const ItemScope& scope, CurrentList& current) {
    redefineForBuild(line, scope, current, 1, kBuiltLinesItem);
    // Without a library the command still succeeds with the flag on, and adds nothing.
    setFlag(true);
    Library* library = scope.library;
    if (!library) return 0;
    const LibraryClassKind kind = buildKind(line.command());
    std::vector<std::vector<std::string>> lines;
    constexpr ClassFilter kEveryListedClass{};
    // Walks the classes by number: 0 starts the walk and each found number continues it. The
    // filter lets other kinds through, so the kind is compared in the loop.
    for (auto listed = library->nextClass(0, kEveryListedClass); listed;
         listed = library->nextClass(listed->number, kEveryListedClass)) {
        if (listed->kind != kind) continue;
        lines.push_back(
            {std::string(listed->name.view()), std::string(library->classDescription(listed->number).view())});
    }
    return listCommandResult(appendLines(current.list, lines));
}

int16_t listLibraries(CommandLine& line, const ItemScope& scope, CurrentList& current) {
    redefineForBuild(line, scope, current, 1, kBuiltLinesItem);
    setFlag(true);
    std::vector<std::vector<std::string>> lines;
    for (LibraryEntry& entry : applicationLibraryEntries())
        lines.push_back({std::move(entry.className), std::move(entry.description)});
    return listCommandResult(appendLines(current.list, lines));
}

/// The windows of the library's classes, from the front: the class and the window's edges within its parent.
int16_t listOpenWindows(CommandLine& line, const ItemScope& scope, CurrentList& current) {
    redefineForBuild(line, scope, current, 1, kBuiltLinesItem);
    setFlag(true);
    std::vector<std::vector<std::string>> lines;
    // Starts from null; nextWindow moves the pointer on and ends the loop by returning false.
    for (NativeWindow* window = nullptr; nextWindow(window);) {
        // Two tests are needed: the window must have the instance window's id, and its object must
        // really be an ItemWindow, since the class name is read from that.
        if (window->windowId() != kInstanceWindowId) continue;
        auto* shown = dynamic_cast<ItemWindow*>(window->windowObject());
        if (!shown) continue;
        const ScreenRect edges = window->getRect();
        // Five texts, so a list needs five columns to show the edges; a list redefined by option 1
        // keeps only the class name.
        lines.push_back({std::string(shown->library().className(shown->classNumber()).view()),
                         std::to_string(edges.left), std::to_string(edges.top), std::to_string(edges.right),
                         std::to_string(edges.bottom)});
    }
    return listCommandResult(appendLines(current.list, lines));
}

/// A line for each entry of the loaded externals, as the externals' catalogue lists them.
int16_t listExternals(CommandLine& line, const ItemScope& scope, CurrentList& current) {
    redefineForBuild(line, scope, current, 1, kBuiltLinesItem);
    setFlag(true);
    ListValue* list = current.list.list();
    if (!list) return 0;
    // The catalogue writes into the list value directly, so appendLines and its matching of texts
    // to columns play no part here.
    return listCommandResult(interop::dllRegistry().listDllFunctions(*list));
}

/// Binds the current list for a handler that needs it.
template <int16_t (*Command)(CommandLine&, const ItemScope&, CurrentList&)>
int16_t onCurrentList(CommandLine& line, const ItemScope& scope) {
    CurrentList current;
    if (const int16_t error = bindCurrentList(current)) return error;
    return Command(line, scope, current);
}

int16_t currentListCommands(CommandLine& line, const ItemScope& scope) {
    switch (line.command()) {
        case list_command::kSetCurrentList: return setCurrentList(line, scope);
        case list_command::kDefineList: return onCurrentList<defineList>(line, scope);
        case list_command::kClearList: return onCurrentList<clearList>(line, scope);
        default: return onCurrentList<lineCommand>(line, scope);
    }
}

// The default takes 104 to 113: the nine selection operations and the test of one line, which
// selectLines tells apart.
int16_t selectionCommands(CommandLine& line, const ItemScope& scope) {
    switch (line.command()) {
        case list_command::kNextSelected: return onCurrentList<nextSelected>(line, scope);
        case list_command::kDeleteSelected: return onCurrentList<deleteSelected>(line, scope);
        default: return onCurrentList<selectLines>(line, scope);
    }
}

int16_t listToListCommands(CommandLine& line, const ItemScope& scope) {
    switch (line.command()) {
        case list_command::kMerge: return onCurrentList<mergeList>(line, scope);
        case list_command::kSwap: return onCurrentList<swapLists>(line, scope);
        case list_command::kBindColumns: return onCurrentList<bindColumns>(line, scope);
        case list_command::kCopyDefinition: return onCurrentList<copyDefinition>(line, scope);
        case list_command::kSort: return onCurrentList<sortList>(line, scope);
        default: return onCurrentList<searchList>(line, scope);
    }
}

int16_t buildListCommands(CommandLine& line, const ItemScope& scope) {
    switch (line.command()) {
        case list_command::kExportFormats: return onCurrentList<listExportFormats>(line, scope);
        case list_command::kColumnsOfList: return onCurrentList<listColumns>(line, scope);
        case list_command::kFieldsOfClass: return onCurrentList<listFields>(line, scope);
        case list_command::kLibraries: return onCurrentList<listLibraries>(line, scope);
        case list_command::kOpenWindows: return onCurrentList<listOpenWindows>(line, scope);
        case list_command::kExternals: return onCurrentList<listExternals>(line, scope);
        default: return onCurrentList<listClasses>(line, scope);
    }
}

// Each row gives the first and last number of a range and the function that runs it. Dispatchers
// end in a default case, so a number added to a range without its own case runs that default
// handler. Line count 278 has its own row because 277, between it and the other line commands, is
// the sort.
constexpr CommandRow kListCommands[] = {
    {list_command::kSetCurrentList, list_command::kClearLine, currentListCommands},
    {list_command::kSetLineCount, list_command::kSetLineCount, currentListCommands},
    {list_command::kSelect, list_command::kDeleteSelected, selectionCommands},
    {list_command::kMerge, list_command::kSwap, listToListCommands},
    {list_command::kBindColumns, list_command::kCopyDefinition, listToListCommands},
    {list_command::kSort, list_command::kSort, listToListCommands},
    {list_command::kSearch, list_command::kSearch, listToListCommands},
    {list_command::kExportFormats, list_command::kExportFormats, buildListCommands},
    {list_command::kColumnsOfList, list_command::kColumnsOfList, buildListCommands},
    {list_command::kFieldsOfClass, list_command::kFieldsOfClass, buildListCommands},
    {list_command::kMenuClasses, list_command::kOpenWindows, buildListCommands},
    {list_command::kExternals, list_command::kExternals, buildListCommands},
    {list_command::kBuildFromFile, list_command::kBuildFromFile, buildFromFile},
};

}  // namespace

namespace {

/// The list that the current list's item held when it was last bound. A plain variable or field stays where it was
/// found while the change count of item places stands, so the list is found again only once the count moves, the
/// current list names another item or the list itself has gone.
class KeptCurrentList {
public:
    /// Null when the list must be found again. While a list's row is bound, the item may stand for one of its cells.
    ListValue* find(const ItemRef& item) const {
        const ItemAccess& items = currentItems();
        if (m_changeCount != item_places::changeCount() || m_access != &items || !items.listBindings().empty() ||
            item.hasLiveObject() || !samePlace(item))
            return nullptr;
        return m_list.get();
    }

    // Called after each fresh lookup, also a failed one, so that an earlier list is replaced by an
    // empty handle instead of lingering under the new item.
    void keep(const ItemRef& item, const ListRef& list) {
        m_changeCount = list.isValid() && !item.hasLiveObject() ? item_places::changeCount() : 0;
        m_access = &currentItems();
        m_item = item.resolvedParts().value_or(PlainItem{});
        m_dataFile = item.dataFile();
        m_list = list.isValid() ? Handle(*list.list()) : Handle<ListValue>();
    }

private:
    // Compares the resolved group, number and scope as well as the data file, because the same
    // item can hold another list in another data file.
    bool samePlace(const ItemRef& item) const {
        return item.groupCode() == m_item.group && item.itemNumber() == m_item.item && item.scope() == m_item.scope &&
               item.dataFile() == m_dataFile;
    }

    uint64_t m_changeCount = 0;
    const ItemAccess* m_access = nullptr;
    PlainItem m_item;
    DataFileHandle* m_dataFile = nullptr;
    Handle<ListValue> m_list;
};

KeptCurrentList& keptCurrentList() {
    static KeptCurrentList kept;
    return kept;
}

}  // namespace

// Tries the kept list first and looks the item up only when that fails. On the short way the
// holder is made from the list value, and current.item is filled in either case, as undo needs it.
int16_t bindCurrentList(CurrentList& current) {
    current.item = applicationCurrentList();
    if (current.item.isEmpty()) return kNoCurrentList;
    if (ListValue* const kept = keptCurrentList().find(current.item)) {
        current.list = ListRef(*kept);
        return 0;
    }
    current.list.bindToItem(current.item);
    keptCurrentList().keep(current.item, current.list);
    return current.list.isValid() ? 0 : kNoCurrentList;
}

// Evaluates the parameter as a calculation, so the number may be negative or beyond the list;
// callers check the range they need. The parameter is a local copy, and changing its kind below
// does not alter the command line.
int32_t givenLineNumber(const CommandLine& line, const ItemScope& scope) {
    Parameter parameter = line.getParameter(0, true);
    if (parameter.empty()) return 0;
    // Of a parameter of several parts, the first gives the number.
    if (isMultiPartKind(parameter.kind)) parameter.kind = kFirstPartKind;
    Value number;
    evaluator().evaluateParameter(currentItems(), scope, parameter.asCalculation(), number);
    return number.getInt();
}

// There is no upper check here: with 5 lines, 9 comes back as 9, and selectionRange rejects it.
// The result is 0 when no number is given and the list has no current line.
int32_t lineNumber(const CommandLine& line, const ItemScope& scope, const ListRef& list) {
    const int32_t n = givenLineNumber(line, scope);
    return n > 0 ? n : list.currentRow();
}

// Stops at the first line that cannot be inserted and returns its error; lines added before it
// stay. Texts beyond the last column are dropped, and columns beyond the last text are not set.
ErrorCode appendLines(ListRef& list, const std::vector<std::vector<std::string>>& lines) {
    for (const auto& cells : lines) {
        const int32_t row = list.insertRow(list.rowCount() + 1);
        // As elsewhere, a negative row is an error code with its sign reversed.
        if (row < 0) return static_cast<ErrorCode>(-row);
        const int columns = list.columnCount();
        for (int column = 1; column <= columns && column <= static_cast<int>(cells.size()); ++column)
            list.setCell(row, column, Value::ofText(cells[static_cast<size_t>(column) - 1]));
    }
    return ErrorCode::None;
}

void registerListCommands() {
    command_table::registerFamily(kListCommands);
}

}  // namespace pardo
