/*
 * Prints listings of a file class, a data file, a class's variables and ready-made lines, each as
 * one listing job. The functions begin a job through the output runtime, set their data at column
 * stops where the listing has columns, and print until a line is refused. The job is then ended
 * whether or not printing got through, and success needs both. Unreadable data is reported before
 * a job begins, so that no empty listing is left behind. The helpers for file classes share one
 * view that works as a cursor: they read the field and index selected last, so the order of
 * selections matters.
 */
#include "runtime/output/listings/ClassListings.h"

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <vector>

#include "runtime/datafiles/context/DataFileServices.h"
#include "runtime/datafiles/context/MaintenanceServices.h"
#include "runtime/datafiles/search/CalculationText.h"
#include "runtime/foundation/text/Headings.h"
#include "runtime/library/Library.h"
#include "runtime/library/definitions/ClassDefinitions.h"
#include "runtime/library/types/DataTypeTexts.h"
#include "runtime/methods/scope/MethodScope.h"
#include "runtime/methods/scope/ScopeClassLibraries.h"

namespace pardo {
namespace {

constexpr TextId kVariablesTitle{6010};
constexpr TextId kVariableHeadings{16302};
constexpr TextId kVariableMarks{16303};
constexpr size_t kVariableColumns = 4;
// The values index the vector of column stops, so their order must be that of the stops in the
// marks text.
enum VariableColumn : size_t { kVariableNumber, kVariableName, kVariableType, kInitialValue };
/// The type follows the names, which take what the widest needs and two columns more.
constexpr size_t kFittedVariableColumn = kVariableType;
constexpr int kDefinitionRoom = 2;
constexpr OutputError kVariablesUnreadable{22052};

struct Variable {
    int number;
    std::string name;
    std::string type;
    std::string initialValue;
};

// Variables keep their definition number, so unnamed ones leave gaps: with three definitions of
// which the second is unnamed, the result holds 1 and 3.
std::vector<Variable> variablesOf(const ClassRef& owner, const DefinitionList& list) {
    // Initial values are turned into text within the scope of the owning class. `scope` comes from
    // `method`, which therefore stays alive for the whole loop.
    const MethodScope method(owner.library, owner.number, 0);
    const ItemScope scope = method.itemScope();
    std::vector<Variable> variables;
    for (int n = 1; n <= list.count(); ++n) {
        if (list.isUnnamed(n)) continue;
        const Calculation initial = list.getExtraParameter(n);
        const MemHandle text =
            initial.kind == CalculationKind::None ? MemHandle() : calculationText().detokenizeText(scope, initial);
        variables.push_back({n, std::string(list.getName(n).view()),
                             std::string(describeDataType(list.getType(n), owner.library).view()),
                             std::string(text.text())});
    }
    return variables;
}

namespace file_class {

constexpr TextId kTitle{3205};
constexpr TextId kFieldHeadings{3275};
constexpr TextId kFieldMarks{3274};
constexpr size_t kFieldColumns = 6;
enum FieldColumn : size_t { kNumber, kName, kType, kLength, kIndexed, kDescription };
constexpr TextId kIndexHeadings{3277};
constexpr TextId kIndexMarks{3276};
constexpr size_t kIndexColumns = 6;
enum IndexColumn : size_t { kIndexNumber, kIndexName, kIndexField, kUnique, kDescending, kComponents };
constexpr TextId kNoLength{4035};
constexpr TextId kNo{3268};
constexpr TextId kYes{3269};
constexpr TextId kUniqueIndex{3273};
constexpr TextId kSeveralFields{3278};
constexpr TextId kConnectedTo{3208};
constexpr TextId kEndOfConnections{3209};
constexpr TextId kRecordLengths{3210};
constexpr TextId kRecordLength{3211};
constexpr TextId kFileSize{3212};
/// The expected count of records, when the class keeps none that makes sense.
constexpr int32_t kDefaultRecords = 1000;
constexpr int32_t kMostRecords = 99999;
/// Connected classes are named several to a line, up to this column.
constexpr size_t kLineWidth = 78;
constexpr std::string_view kNameSeparator = ", ";

std::string yesOrNo(bool flag) {
    return std::string(resourceText(flag ? kYes : kNo));
}

// The values are put in one after another, so their order must be that of the places in the text.
std::string filled(TextId text, std::initializer_list<std::string> values) {
    CountedString line(resourceText(text));
    for (const std::string& value : values) line.substituteDollar(value);
    return std::string(line.view());
}

// The caller must have selected the field in `view`. The name and description are read after the
// index lookup, so this counts on selectIndex() leaving the selected field as it is.
std::string fieldLine(ClassDefinitions& view, const Library* library, const std::vector<uint8_t>& stops) {
    const FieldType field = view.getType();
    std::string indexed = yesOrNo(field.indexed);
    // An index number of 0 skips the lookup, and the column then says just yes or no. An index
    // whose flag is set adds a slash and the text for a unique one.
    if (const int index = view.indexOfField(0); index != 0 && view.selectIndex(index) && view.indexFlag() != 0)
        indexed += "/" + std::string(resourceText(kUniqueIndex));
    // Only variable-length types with a length above 0 show a number; other fields get the text
    // for no length.
    const std::string length = isVariableLengthType(field.type.type) && field.type.length > 0
                                   ? std::to_string(field.type.length)
                                   : std::string(resourceText(kNoLength));
    TabbedLine line;
    line.at(stops[kNumber], std::to_string(view.current()))
        .at(stops[kName], view.getName(true))
        .at(stops[kType], describeDataType(field.type, library).view())
        .at(stops[kLength], length)
        .at(stops[kIndexed], indexed)
        .at(stops[kDescription], view.getDescription(true));
    return std::string(line.view());
}

// Leaves the view at another field than before, because each component's field is selected to get
// its name. Callers must select again before they read a field.
std::string indexLine(ClassDefinitions& view, int index, const std::vector<uint8_t>& stops) {
    (void)view.selectIndex(index);
    const int count = view.indexFieldCount();
    std::string names;
    for (int k = 1; k <= count; ++k) {
        // The comma goes in before the field is selected, so a component whose field cannot be
        // selected leaves its place empty, as in A,,C.
        if (k > 1) names += ',';
        if (view.select(view.getIndexComponent(k).field)) names += view.getName(true);
    }
    // The first component alone decides this column, and an index without components counts as not
    // descending.
    const bool descending = count > 0 && view.getIndexComponent(1).flagA;
    // A single component is shown by its field number; otherwise a text stands here and the last
    // column names the fields.
    const std::string field =
        count == 1 ? std::to_string(view.getIndexComponent(1).field) : std::string(resourceText(kSeveralFields));
    TabbedLine line;
    line.at(stops[kIndexNumber], std::to_string(index))
        .at(stops[kIndexName], view.getIndexName())
        .at(stops[kIndexField], field)
        .at(stops[kUnique], yesOrNo(view.indexFlag() != 0))
        .at(stops[kDescending], yesOrNo(descending))
        .at(stops[kComponents], names);
    return std::string(line.view());
}

/// The names of the connected classes, as many to a line as fit.
std::vector<std::string> connectionLines(ClassDefinitions& view, Library& library) {
    std::vector<std::string> lines;
    std::string line;
    int position = 0;
    // nextConnection() carries `position` on from call to call, and its empty answer ends the
    // loop.
    while (const auto connected = view.nextConnection(position)) {
        const std::string name(library.className(*connected).view());
        // With 60 characters on the line, a name of 16 still fits, as 60 + 2 + 16 is 78, while one
        // of 17 starts a new line. A name wider than a whole line gets a line to itself, since an
        // empty line is not broken.
        if (!line.empty() && line.size() + kNameSeparator.size() + name.size() > kLineWidth) {
            // The separator's comma without its blank ends the line, to show that the names go on
            // below.
            lines.push_back(line + std::string(kNameSeparator).substr(0, 1));
            line.clear();
        }
        line += (line.empty() ? "" : std::string(kNameSeparator)) + name;
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

std::vector<std::string> statisticsLines(ClassDefinitions& view) {
    int32_t records = view.expectedRecords();
    // A count out of range is replaced, not moved to the nearest limit: 0 and 100000 both become
    // 1000, while 99999 stays.
    if (records < 1 || records > kMostRecords) records = kDefaultRecords;
    const FileSizeEstimate size = view.estimateFileSize(records);
    // When the shortest and longest record are the same, a text with one place is used instead of
    // a range from a number to itself.
    const std::string lengths =
        size.shortestRecord == size.longestRecord
            ? filled(kRecordLength, {std::to_string(size.longestRecord)})
            : filled(kRecordLengths, {std::to_string(size.shortestRecord), std::to_string(size.longestRecord)});
    return {lengths,
            filled(kFileSize, {std::to_string(records), std::to_string(size.lower), std::to_string(size.upper)})};
}

}  // namespace file_class

namespace data_file {

constexpr TextId kTitle{14020};
constexpr TextId kHeadings{14021};
constexpr TextId kMarks{14022};
constexpr size_t kColumns = 8;
enum Column : size_t { kName, kFields, kRecords, kAverage, kLongest, kBlocks, kLockTable, kDefinitions };
constexpr char kHeadingSeparator = ',';
constexpr TextId kBlocksUnknown{14026};
constexpr TextId kSomeUncounted{14027};
constexpr TextId kFileBlocks{14023};
constexpr TextId kClassBlocks{14024};
constexpr TextId kFreeBlocks{14025};
constexpr uint16_t kFirstSegment = 1;
constexpr std::string_view kLockTableMark = "*";

/// The headings, separated by commas in their text, each at its column's stop: left-aligned for the name and the
/// last two, ending at their stops for the numbers.
CountedString headingLine(const std::vector<uint8_t>& stops) {
    const std::string_view text = resourceText(kHeadings);
    TabbedLine line;
    size_t start = 0;
    for (size_t column = 0; column < stops.size() && start <= text.size(); ++column) {
        // Without a further comma the heading runs to the end of the text. For "A,B" the first
        // round ends at 1 and starts the next at 2; the second ends at 3 and sets the start to 4,
        // past the size of 3, which ends the loop. Stops beyond the last heading stay without one.
        const size_t end = std::min(text.find(kHeadingSeparator, start), text.size());
        const std::string_view heading = text.substr(start, end - start);
        // slotLine() aligns the same columns at their ends, which keeps headings and numbers in
        // line; a change here needs the same change there.
        const bool numbers = column >= kFields && column <= kBlocks;
        if (numbers)
            line.endingAt(stops[column], heading);
        else
            line.at(stops[column], heading);
        start = end + 1;
    }
    return CountedString(line.view());
}

// A negative block count stands for an unknown one and prints as a text instead of a number.
std::string slotLine(DataFileHandle& file, uint32_t slot, const SlotInfo& info, const std::vector<uint8_t>& stops) {
    TabbedLine line;
    line.at(stops[kName], info.name)
        .endingAt(stops[kFields], std::to_string(info.fieldCount))
        .endingAt(stops[kRecords], std::to_string(info.recordCount))
        .endingAt(stops[kAverage], std::to_string(info.averageRecord))
        .endingAt(stops[kLongest], std::to_string(info.longestRecord))
        .endingAt(stops[kBlocks],
                  info.blocks < 0 ? std::string(resourceText(kBlocksUnknown)) : std::to_string(info.blocks))
        .at(stops[kLockTable], info.usesLockedRecordList ? kLockTableMark : std::string_view())
        .at(stops[kDefinitions], definitionBitsText(fileClassStoredDefinitionWord(file, slot)));
    return std::string(line.view());
}

}  // namespace data_file

}  // namespace

// The part from the equals sign on is set at the column where it already stands in the filled
// text. "Free = 12" has the sign at 5, so "Free " goes to column 0 and "= 12" to column 5. A text
// without the sign is returned whole.
std::string countLine(TextId text, uint32_t count) {
    CountedString filled(resourceText(text));
    filled.substituteDollar(std::to_string(count));
    const std::string_view whole = filled.view();
    const size_t equals = whole.find('=');
    if (equals == std::string_view::npos) return std::string(whole);
    TabbedLine line;
    line.at(0, whole.substr(0, equals)).at(static_cast<int>(equals), whole.substr(equals));
    return std::string(line.view());
}

bool listFileClass(OutputRuntime& output, DestinationCode code, const ClassRef& owner) {
    using namespace file_class;
    ClassDefinitions view(*owner.library, owner.number);
    std::vector<int> fields;
    std::vector<std::string> names;
    // A first pass gathers the names, because the name column must be fitted before the first line
    // is printed. Fields that cannot be selected or have no name are left out of the listing.
    for (int n = 1; n <= view.count(); ++n) {
        if (!view.select(n) || view.getName(true).empty()) continue;
        fields.push_back(n);
        names.push_back(view.getName(true));
    }
    ListingJob* job = output.beginListingShown(code, kTitle, {}, owner);
    if (!job) return false;
    const auto print = [&](std::string_view line) { return job->printLine(line); };
    std::vector<uint8_t> stops =
        job->useFittedColumns(kFieldHeadings, kFieldMarks, kFieldColumns, kType, names, kDefinitionRoom);
    // Turns false at the first line that is refused; the conditions below then skip whatever is
    // left to print.
    bool printed = true;
    // Each field is selected anew, as the pass above has moved the view on and fieldLine() reads
    // the selected field.
    for (auto field = fields.begin(); printed && field != fields.end(); ++field)
        printed = view.select(*field) && print(fieldLine(view, owner.library, stops));
    if (printed && view.indexCount() > 0) {
        // The index table has columns of its own, so the stops of the field table are replaced
        // before its first line is built.
        stops = job->useColumns(kIndexHeadings, kIndexMarks, kIndexColumns);
        printed = print("") && job->printLine({}, true);
        for (int index = 1; printed && index <= view.indexCount(); ++index)
            printed = print(indexLine(view, index, stops));
    }
    const std::vector<std::string> connections = connectionLines(view, *owner.library);
    if (printed && !connections.empty()) {
        printed = print("") && print(resourceText(kConnectedTo));
        for (auto line = connections.begin(); printed && line != connections.end(); ++line) printed = print(*line);
        printed = printed && print(resourceText(kEndOfConnections));
    }
    if (printed) {
        printed = print("");
        for (const std::string& line : statisticsLines(view)) printed = printed && print(line);
    }
    // Ending the job comes first in the condition on purpose: with the operands the other way
    // round, a listing that broke off would not be ended.
    return output.endListing(*job) && printed;
}

bool listDataFile(OutputRuntime& output, DestinationCode code, DataFileHandle& file) {
    using namespace data_file;
    SlotUsageTable usage{};
    // The usage table is read before the job begins, so a file that cannot be read gives a message
    // and no listing.
    if (const DataFileError error = dataFileSlotUsage(file, usage); error != DataFileError::None) {
        output.destinations().host().showError(static_cast<OutputError>(takeDataFileError(error)));
        return false;
    }
    const std::string title(dataFileSegmentName(file, kFirstSegment, false).view());
    CountedString titled(resourceText(kTitle));
    titled.substituteDollar(title);
    ListingJob* job = output.beginListingShown(code, TextId{0}, titled.view());
    if (!job) return false;
    const std::vector<uint8_t> stops = markPositions(resourceText(kMarks), kColumns);
    job->setColumnHeadings(headingLine(stops));
    bool printed = true;
    bool uncounted = false;
    uint32_t classBlocks = 0;
    // dataFileNextSlot() moves `slot` on, so the loop needs no step of its own, and a slot without
    // info is simply passed over.
    for (uint32_t slot = 0; printed && dataFileNextSlot(file, slot);) {
        const std::optional<SlotInfo> info = dataFileSlotInfo(file, usage, slot);
        if (!info) continue;
        if (info->blocks < 0)
            uncounted = true;
        else
            classBlocks += static_cast<uint32_t>(info->blocks);
        printed = job->printLine(slotLine(file, slot, *info, stops));
    }
    const StorageSizes sizes = dataFileSpaceUsage(file);
    printed = printed && job->printLine("") && job->printLine("");
    if (uncounted) printed = printed && job->printLine(resourceText(kSomeUncounted)) && job->printLine("");
    printed = printed && job->printLine(countLine(kFileBlocks, sizes.total));
    // Unknown counts are not in the sum: slots with 12, -1 and 30 blocks give 42, which is short
    // of the real total. The line is then left out, and the notice printed above takes its place.
    if (!uncounted) printed = printed && job->printLine(countLine(kClassBlocks, classBlocks));
    printed = printed && job->printLine(countLine(kFreeBlocks, sizes.free));
    return output.endListing(*job) && printed;
}

bool listVariables(OutputRuntime& output, DestinationCode code, const ClassRef& owner) {
    // The null test must come first, as classKind() is called through the pointer, and the reading
    // below dereferences it too.
    if (!owner.library || !owner.library->classKind(owner.number)) {
        output.destinations().host().showError(kVariablesUnreadable);
        return false;
    }
    // The whole list is read before the first line is printed, since fitting the name column needs
    // every name.
    const std::vector<Variable> variables = variablesOf(owner, readClassVariables(*owner.library, owner.number));
    ListingJob* job = output.beginListingShown(code, kVariablesTitle, {}, owner);
    if (!job) return false;
    std::vector<std::string> names;
    for (const Variable& variable : variables) names.push_back(variable.name);
    const std::vector<uint8_t> stops = job->useFittedColumns(kVariableHeadings, kVariableMarks, kVariableColumns,
                                                             kFittedVariableColumn, names, kDefinitionRoom);
    bool printed = true;
    for (auto variable = variables.begin(); printed && variable != variables.end(); ++variable) {
        TabbedLine line;
        line.at(stops[kVariableNumber], std::to_string(variable->number))
            .at(stops[kVariableName], variable->name)
            .at(stops[kVariableType], variable->type)
            .at(stops[kInitialValue], variable->initialValue);
        printed = job->printLine(line.view());
    }
    return output.endListing(*job) && printed;
}

// The lines are printed as they stand, without column stops. An empty span still begins and ends a
// listing, and succeeds if the ending does.
bool listListLines(OutputRuntime& output, DestinationCode code, TextId title, std::string_view titleOverride,
                   std::span<const std::string> lines) {
    ListingJob* job = output.beginListingShown(code, title, titleOverride);
    if (!job) return false;
    bool printed = true;
    for (auto line = lines.begin(); printed && line != lines.end(); ++line) printed = job->printLine(*line);
    return output.endListing(*job) && printed;
}

}  // namespace pardo
