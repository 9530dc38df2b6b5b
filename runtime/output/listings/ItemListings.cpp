#include "runtime/output/listings/ItemListings.h"

#include <string>
#include <string_view>
#include <vector>

#include "runtime/foundation/text/Resources.h"
#include "runtime/library/Library.h"
#include "runtime/library/views/ItemList.h"
#include "runtime/output/listings/MethodListing.h"

namespace pardo {
namespace {

using Mode = ItemList::DisplayMode;

constexpr TextId kClassFieldsTitle{4121};
constexpr TextId kClassFieldHeadings{4133};
constexpr TextId kClassFieldMarks{4132};
constexpr TextId kReportFieldsTitle{5400};
constexpr TextId kReportFieldHeadings{5405};
constexpr TextId kReportFieldMarks{5404};
constexpr TextId kLegendHeadings{5440};
constexpr TextId kLegendMarks{5439};
constexpr TextId kWindowLegend{5500};
constexpr int kWindowLegendTexts = 30;
constexpr TextId kReportLegend{5460};
constexpr int kReportLegendTexts = 20;
/// How a report prints, by its mode: as a report, as labels ("$": how many across) or as an export ("$": the format).
constexpr TextId kReportModes{6102};
enum class ReportMode : int { Report = 0, Labels = 1, Export = 2 };
/// The name of exchange format n is text 10000 + n.
constexpr int32_t kFormatNames = 10000;

/// A long text is cut into pieces no wider than this many "0"s, each ending after one of these characters where it
/// has one.
constexpr size_t kWrapWidth = 30;
constexpr std::string_view kWrapAfter = ".,;]& :";
/// The parts of a section's details stand between these.
constexpr char kDetailSeparator = '\\';
/// The legend's code stands in the first characters of each of its texts, its meaning after them.
constexpr size_t kCodeLength = 2;
/// The top and left edges stand one column after their stops.
constexpr int kEdgeIndent = 1;

/// The window listing's columns; the top edge follows the widest name.
enum WindowColumn : size_t { kWindowNumber, kWindowKind, kWindowName, kWindowTop, kWindowLeft, kWindowOptions };
constexpr size_t kWindowColumns = 6;
/// The report listing's columns; the top edge follows the widest name.
enum ReportColumn : size_t { kReportNumber, kReportName, kReportTop, kReportLeft, kReportOptions };
constexpr size_t kReportColumns = 5;
/// The legend's columns: two codes a line, each with its meaning.
constexpr size_t kLegendColumns = 4;

std::string shown(ItemList& items, Mode mode) {
    return std::string(items.itemDisplayText(mode).view());
}

/// The pieces of a long text, each as wide as fits in `kWrapWidth` "0"s and, when the text goes on, cut after the
/// last character of `kWrapAfter` in it; every piece takes at least one character.
std::vector<std::string_view> wrapped(const ListingJob& job, std::string_view text) {
    const int32_t room = job.textWidth(std::string(kWrapWidth, '0'), job.font(), 0);
    const auto fits = [&](size_t length) { return job.textWidth(text.substr(0, length), job.font(), 0) <= room; };
    std::vector<std::string_view> pieces;
    while (!text.empty()) {
        size_t low = 1, high = text.size();
        while (low < high) {
            const size_t middle = (low + high + 1) / 2;
            if (fits(middle))
                low = middle;
            else
                high = middle - 1;
        }
        if (low < text.size())
            if (const size_t cut = text.substr(0, low).find_last_of(kWrapAfter); cut != std::string_view::npos)
                low = cut + 1;
        pieces.push_back(text.substr(0, low));
        text.remove_prefix(low);
    }
    return pieces;
}

/// The names that a field listing's fitted column follows: those of the class's fields and section markers.
std::vector<std::string> itemNames(ItemList& items) {
    std::vector<std::string> names;
    for (items.selectItem(0); items.nextItem(false);)
        if (items.isForegroundKind() || items.isKind32()) names.push_back(shown(items, Mode::Name));
    return names;
}

/// Prints the field listings' lines of the current item from its place on: the option letters wrapped at
/// `optionsColumn`, the first piece on `line` with the border after it; then the kind of its data and the data,
/// wrapped, at `dataColumn`.
class ItemPrinter {
public:
    explicit ItemPrinter(ListingJob& job) : m_job(job) {}

    bool print(ItemList& items, TabbedLine line, int optionsColumn, int dataColumn) {
        const std::string options = shown(items, Mode::OptionLetters);
        const std::string border = shown(items, Mode::Attribute9);
        const std::vector<std::string_view> pieces = wrapped(m_job, options);
        const std::string_view first = pieces.empty() ? std::string_view() : pieces.front();
        line.at(optionsColumn, first);
        if (!border.empty()) line.at(optionsColumn + static_cast<int>(first.size()) + (first.empty() ? 0 : 1), border);
        if (!m_job.printLine(line.view())) return false;
        for (size_t piece = 1; piece < pieces.size(); ++piece)
            if (!m_job.printLine(TabbedLine().at(optionsColumn, pieces[piece]).view())) return false;
        return printData(shown(items, Mode::ParameterKind), shown(items, Mode::Parameter), dataColumn);
    }

private:
    bool printData(const std::string& kind, const std::string& data, int column) {
        if (data.empty()) return true;
        const int dataAt = column + static_cast<int>(kind.size()) + 1;
        bool first = true;
        for (const std::string_view piece : wrapped(m_job, data)) {
            TabbedLine line;
            if (first) line.at(column, kind);
            line.at(dataAt, piece);
            if (!m_job.printLine(line.view())) return false;
            first = false;
        }
        return true;
    }

    ListingJob& m_job;
};

/// The legend of the option letters: the codes and meanings of `count` texts from `first`, two to a line.
bool printLegend(ListingJob& job, TextId first, int count) {
    const std::vector<uint8_t> stops = job.useColumns(kLegendHeadings, kLegendMarks, kLegendColumns);
    if (!job.printLine("") || !job.printLine({}, true)) return false;
    for (int n = 0; n < count; n += 2) {
        TabbedLine line;
        for (int half = 0; half < 2 && n + half < count; ++half) {
            std::string_view text = resourceText(first + (n + half));
            line.at(stops[2 * half], text.substr(0, kCodeLength));
            text.remove_prefix(std::min(kCodeLength, text.size()));
            text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));
            line.at(stops[2 * half + 1], text);
        }
        if (!job.printLine(line.view())) return false;
    }
    return true;
}

int at(const std::vector<uint8_t>& stops, size_t column, int indent = 0) {
    return stops[column] + indent;
}

/// The text that says how the report prints.
std::string reportModeLine(const ReportSettings& settings) {
    const ReportMode mode = settings.flag9   ? ReportMode::Export
                            : settings.flag6 ? ReportMode::Labels
                                             : ReportMode::Report;
    CountedString text(resourceText(kReportModes + static_cast<int>(mode)));
    if (mode == ReportMode::Labels) text.substituteDollar(std::to_string(settings.number7));
    if (mode == ReportMode::Export)
        text.substituteDollar(resourceText(TextId{kFormatNames + std::max<int16_t>(settings.constant10, 1)}));
    return std::string(text.view());
}

bool printSection(ListingJob& job, ItemList& items) {
    const std::string name = shown(items, Mode::Name);
    if (!job.printLine("") || !job.printLine(name) || !job.printLine(std::string(name.size(), '-'))) return false;
    const std::string details = shown(items, Mode::Parameter);
    for (size_t start = 0; start < details.size();) {
        const size_t end = std::min(details.find(kDetailSeparator, start), details.size());
        if (!job.printLine(std::string_view(details).substr(start, end - start))) return false;
        start = end + 1;
    }
    return true;
}

}  // namespace

bool listClassFields(OutputRuntime& output, DestinationCode code, const ClassRef& owner, bool withMethods) {
    ItemList items(*owner.library, owner.number, false);
    ListingJob* job = output.beginListingShown(code, kClassFieldsTitle, {}, owner);
    if (!job) return false;
    const std::vector<uint8_t> stops =
        job->useFittedColumns(kClassFieldHeadings, kClassFieldMarks, kWindowColumns, kWindowTop, itemNames(items), 0);
    MethodList methods(*owner.library, owner.number);
    MethodPrinter methodPrinter(*job, owner);
    const auto printMethodRow = [&](int row, bool withHeading) {
        if (!withMethods || row >= methods.rowCount()) return true;
        methods.selectRow(row);
        return methodPrinter.printMethod(methods, withHeading);
    };
    ItemPrinter itemPrinter(*job);
    bool printed = printMethodRow(0, true);
    const int fields = items.foregroundCount();
    for (int number = 1; printed && number <= fields; ++number) {
        if (!items.selectItem(number)) continue;
        TabbedLine line;
        line.at(at(stops, kWindowNumber), std::to_string(number))
            .at(at(stops, kWindowKind), shown(items, Mode::KindName))
            .at(at(stops, kWindowName), shown(items, Mode::Name))
            .at(at(stops, kWindowTop, kEdgeIndent), shown(items, Mode::Top))
            .at(at(stops, kWindowLeft, kEdgeIndent), shown(items, Mode::Left));
        printed = itemPrinter.print(items, line, at(stops, kWindowOptions), at(stops, kWindowTop)) &&
                  printMethodRow(number, false);
    }
    for (int row = fields + 1; printed && withMethods && row < methods.rowCount(); ++row)
        printed = printMethodRow(row, true);
    printed = printed && printLegend(*job, kWindowLegend, kWindowLegendTexts);
    if (withMethods) printed = printed && methodPrinter.printErrorTotal();
    return output.endListing(*job) && printed;
}

bool listReportFields(OutputRuntime& output, DestinationCode code, const ClassRef& owner) {
    ItemList items(*owner.library, owner.number, true);
    ListingJob* job = output.beginListingShown(code, kReportFieldsTitle, {}, owner);
    if (!job) return false;
    const std::vector<uint8_t> stops =
        job->useFittedColumns(kReportFieldHeadings, kReportFieldMarks, kReportColumns, kReportTop, itemNames(items), 0);
    ItemPrinter itemPrinter(*job);
    bool printed = true;
    for (items.selectItem(0); printed && items.nextItem(false);) {
        if (items.isKind32()) {
            printed = printSection(*job, items);
            continue;
        }
        if (!items.isForegroundKind()) continue;
        TabbedLine line;
        line.at(at(stops, kReportNumber), std::to_string(items.currentItem()))
            .at(at(stops, kReportName), shown(items, Mode::Name))
            .at(at(stops, kReportTop, kEdgeIndent), shown(items, Mode::Top))
            .at(at(stops, kReportLeft, kEdgeIndent), shown(items, Mode::Left));
        printed = itemPrinter.print(items, line, at(stops, kReportOptions), at(stops, kReportTop));
    }
    printed = printed && job->printLine("") && job->printLine(reportModeLine(items.readClassSettings()));
    printed = printed && printLegend(*job, kReportLegend, kReportLegendTexts);
    return output.endListing(*job) && printed;
}

}  // namespace pardo
