/*
 * Prints the named fields of a file class in aligned columns. The lines are collected first,
 * because the name column is as wide as the longest name and that is known only after all
 * definitions were read. Then a listing is opened, each line is padded and printed, and the
 * listing is ended.
 */
#include "runtime/design/classes/fileclass/FileClassListing.h"

#include <fmt/format.h>

#include <algorithm>
#include <string>
#include <vector>

#include "runtime/design/classes/fileclass/EditorText.h"
#include "runtime/design/classes/fileclass/FileClassLines.h"
#include "runtime/library/Library.h"
#include "runtime/library/definitions/ClassDefinitions.h"
#include "runtime/output/OutputRuntime.h"
#include "runtime/output/listings/ListingJob.h"
#include "runtime/shell/app/Alerts.h"

namespace pardo {
namespace {

constexpr TextId kListingTitle{15965};
/// The widths of the columns after the name, in characters; the description takes the rest.
constexpr size_t kNumberWidth = 5;
constexpr size_t kColumnWidths[] = {14, 14, 6, 12};
constexpr size_t kColumnGap = 2;

/// The columns of a field line padded to their widths: number, name, then the fixed ones, then the description.
std::string paddedLine(std::string_view tabbed, size_t nameWidth) {
    const std::vector<std::string_view> parts = tabColumns(tabbed);
    std::string line = fmt::format("{:<{}}", parts[0], kNumberWidth);
    for (size_t n = 1; n < parts.size(); ++n) {
        // Part 1 is the name, parts 2 to 5 take the fixed widths in order, and part 6, the
        // description, gets 0 and is not padded. Padding never cuts, so a longer text pushes the
        // rest of its line to the right.
        const size_t width = n == 1 ? nameWidth : n - 2 < std::size(kColumnWidths) ? kColumnWidths[n - 2] : 0;
        line += width > 0 ? fmt::format("{:<{}}", parts[n], width) : std::string(parts[n]);
    }
    return line;
}

}  // namespace

void listFileClass(Library& library, ClassNumber number) {
    OutputRuntime* output = OutputRuntime::installed();
    if (!output) return;
    ClassDefinitions view(library, number);
    std::vector<std::string> lines;
    size_t nameWidth = 0;
    for (int n = 1; n <= view.count(); ++n) {
        (void)view.select(n);
        // fieldLine gives a nameless definition no further columns, so it is left out.
        if (view.getName(true).empty()) continue;
        nameWidth = std::max(nameWidth, view.getName(true).size());
        lines.push_back(file_class_lines::fieldLine(view, &library));
    }
    OutputError error = OutputError::None;
    const std::string title = fmt::format("{}  $", library.className(number).view());
    ListingJob* job = output->beginListing(output->destinations().settings().code, kListingTitle, title, error);
    if (!job) {
        // Codes below the first shown error end the listing without a message.
        if (static_cast<int32_t>(error) >= editor_text::kFirstShownError) alertMessage(static_cast<int32_t>(error));
        return;
    }
    // The first line that cannot be printed stops the loop, but the job is still ended below.
    for (const std::string& line : lines)
        if (!job->printLine(paddedLine(line, nameWidth + kColumnGap))) break;
    output->endListing(*job);
}

}  // namespace pardo
