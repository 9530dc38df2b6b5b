/*
 * Prints the listing of one class on the current output destination, with a routine picked by the
 * class's kind. printClassListing() looks the kind up in a table and gives up before printing when
 * there is no installed output, no library or no row for the kind. File classes go straight to the
 * output layer, windows and menus share one adapter for their methods, and row tables have their
 * rows turned into text lines here first. The routines answer with a bool, which becomes the
 * caller's 0 or 101.
 */
#include "runtime/library/windows/KindListings.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/foundation/text/CountedString.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/library/Library.h"
#include "runtime/library/views/ClassOperationHost.h"
#include "runtime/library/windows/LibraryWindowsCommon.h"
#include "runtime/methods/scope/RowTableSource.h"
#include "runtime/output/OutputRuntime.h"
#include "runtime/output/listings/ClassListings.h"
#include "runtime/output/listings/MethodListing.h"

namespace pardo {
namespace {

using Kind = LibraryClassKind;

constexpr int16_t kShown = 101;
constexpr const char* kPartGap = "  ";

/// One listing of the output layer: true when it was printed.
using Listing = bool (*)(OutputRuntime& output, DestinationCode code, const ClassRef& ref);

constexpr TextId kSearchClassTitle{15805};

bool methodListing(OutputRuntime& output, DestinationCode code, const ClassRef& ref) {
    return listMethods(output, code, ref);
}

/// A search class's lines, each as its field, the kind of the line and its text show it.
bool searchClassListing(OutputRuntime& output, DestinationCode code, const ClassRef& ref) {
    DataFileError error = DataFileError::None;
    // The table reports a failed opening through error, so it is checked before a row is read; the
    // failure is shown here and the caller only learns that nothing was printed.
    RowTableSource table(*ref.library, ref.number, &error);
    if (error != DataFileError::None) {
        library_windows::showError(static_cast<int16_t>(error));
        return false;
    }
    std::vector<std::string> lines;
    const int last = table.lastUsedRow(true);
    for (int row = 1; row <= last; ++row) {
        table.setCurrentRow(row);
        const RowRecord record = table.readRow();
        // Empty parts add no gap, and neither does the first part of an empty line: name "A", no
        // kind and text "x" give "A  x", while an empty name with kind "K" gives "K".
        std::string line(itemNames().getItemName(record.name).view());
        for (const std::string& part : {lineKindName(record), record.text})
            if (!part.empty()) line += (line.empty() ? "" : kPartGap) + part;
        lines.push_back(std::move(line));
    }
    CountedString title(resourceText(kSearchClassTitle));
    title.substituteDollar(ref.library->className(ref.number).view());
    return listListLines(output, code, TextId{0}, title.view(), lines);
}

/// The listing of each kind. The kinds that hold methods print them; the reports' listing joins here as the output
/// layer prints it.
struct KindListing {
    Kind kind;
    Listing listing;
};
constexpr KindListing kKindListings[] = {
    {Kind::File, &listFileClass},
    {Kind::Window, &methodListing},
    {Kind::RowTable, &searchClassListing},
    {Kind::Menu, &methodListing},
};

}  // namespace

int16_t printClassListing(const ClassRef& ref) {
    OutputRuntime* output = OutputRuntime::installed();
    const std::optional<Kind> kind = ref.library ? ref.library->classKind(ref.number) : std::nullopt;
    // A class without a kind takes the table's end as its result, so one test below covers both an
    // unknown class and a kind without a row.
    const auto found = kind ? std::ranges::find(kKindListings, *kind, &KindListing::kind) : std::end(kKindListings);
    if (!output || found == std::end(kKindListings)) return ClassOperationHost::kNotAvailable;
    return found->listing(*output, output->destinations().settings().code, ref) ? 0 : kShown;
}

}  // namespace pardo
