/*
 * Prints a library as a paged listing: a title with the file name of its first segment, a line per
 * class grouped by kind, then its block counts. The column positions are read once from a resource
 * text and serve both the heading line and the class lines, so the two stay aligned. The headings
 * are set before the first line is printed, because printing a line can begin a page, which takes
 * them. After a line fails or is cancelled no more are printed, but the listing is still ended.
 */
#include <algorithm>
#include <charconv>
#include <filesystem>

#include "runtime/foundation/text/Resources.h"
#include "runtime/library/Library.h"
#include "runtime/library/definitions/LibraryServices.h"
#include "runtime/output/listings/ClassListings.h"

namespace pardo {
namespace {

constexpr TextId kTitle{13020};
/// The columns' first characters, counted from 1, as numbers: name, kind, modified, created; and where the size ends.
constexpr TextId kTabs{13021};
/// The headings of those columns, separated by commas.
constexpr TextId kHeadings{13022};
constexpr char kHeadingSeparator = ',';
constexpr TextId kSizesInBlocks{13026};
constexpr TextId kLibraryBlocks{13023};
constexpr TextId kClassBlocks{13024};
constexpr TextId kFreeBlocks{13025};
constexpr uint16_t kFirstSegment = 1;
constexpr size_t kSizeColumn = 4;
/// The kinds in the order of the listing: file classes, menus, windows, reports, search classes, system tables.
constexpr LibraryClassKind kListedKinds[] = {LibraryClassKind::File,     LibraryClassKind::Menu,
                                             LibraryClassKind::Window,   LibraryClassKind::Report,
                                             LibraryClassKind::RowTable, LibraryClassKind::SystemTable};
constexpr ClassFilter kEveryClass{.includeOrdinary = true, .includeAll = true};

// The numbers are separated by spaces. Reading stops at the first that is missing or malformed; it
// and those after it keep their initial 0, so "1 30" gives 1, 30, 0 and so on.
ListingTabs listingTabs() {
    ListingTabs tabs{};
    std::string_view text = resourceText(kTabs);
    for (int& tab : tabs) {
        text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), tab);
        if (error != std::errc()) break;
        text.remove_prefix(static_cast<size_t>(end - text.data()));
    }
    return tabs;
}

/// Each heading over its column; the size's ends where the sizes end.
CountedString headingLine(const ListingTabs& tabs) {
    std::string_view headings = resourceText(kHeadings);
    TabbedLine line;
    for (size_t column = 0; column < tabs.size() && !headings.empty(); ++column) {
        const size_t comma = std::min(headings.find(kHeadingSeparator), headings.size());
        // Tabs count from 1 and line positions from 0: tab 30 gives position 29, and a tab left at
        // 0 stays at 0 instead of becoming -1.
        const int at = std::max(tabs[column] - 1, 0);
        if (column == kSizeColumn)
            line.endingAt(at, headings.substr(0, comma));
        else
            line.at(at, headings.substr(0, comma));
        headings.remove_prefix(std::min(comma + 1, headings.size()));
    }
    return CountedString(line.view());
}

}  // namespace

bool listLibrary(OutputRuntime& output, DestinationCode code, Library& library) {
    CountedString title(resourceText(kTitle));
    title.substituteDollar(std::filesystem::path(library.segmentName(kFirstSegment)).filename().string());
    ListingJob* job = output.beginListingShown(code, TextId{0}, title.view());
    if (!job) return false;
    const ListingTabs tabs = listingTabs();
    job->setColumnHeadings(headingLine(tabs));
    bool printed = true;
    // Each search continues from the number of the class just listed, starting at 0, and an empty
    // result moves on to the next kind.
    for (const LibraryClassKind kind : kListedKinds)
        for (auto listed = library.findClassOfKind(0, kind, kEveryClass); printed && listed;
             listed = library.findClassOfKind(listed->number, kind, kEveryClass))
            printed = job->printLine(classListLine(library, listed->number, tabs).text);
    Library::Usage usage;
    if (printed && library.usage(usage) == DataFileError::None) {
        for (const std::string_view line :
             {std::string_view(), resourceText(kSizesInBlocks), std::string_view(), std::string_view()})
            printed = printed && job->printLine(line);
        printed = printed && job->printLine(countLine(kLibraryBlocks, usage.size)) &&
                  job->printLine(countLine(kClassBlocks, usage.used)) &&
                  job->printLine(countLine(kFreeBlocks, usage.free));
    }
    // `endListing` stands first so that the listing is ended even when `printed` is already false.
    return output.endListing(*job) && printed;
}

}  // namespace pardo
