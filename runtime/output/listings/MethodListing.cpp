/*
 * Prints the methods of a class as indented code, with a message after each line that breaks the
 * block structure and a closing count of those messages. listMethods opens the job, walks the rows
 * of the method list and has one MethodPrinter print the wanted ones, so the count runs across the
 * whole listing. A printing step answers false once a line is refused, and its callers stop there
 * and pass that up. A row must be selected before printMethod, which reads the list's current one.
 */
#include "runtime/output/listings/MethodListing.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "runtime/library/Library.h"
#include "runtime/methods/code/BlockStructure.h"
#include "runtime/methods/code/MethodCode.h"
#include "runtime/methods/scope/MethodList.h"
#include "runtime/methods/scope/MethodScope.h"

namespace pardo {
namespace {

constexpr TextId kAllMethodsTitle{2900};
constexpr TextId kChosenMethodsTitle{15700};
constexpr TextId kNoFaults{2910};
constexpr TextId kFaultCount{2911};
constexpr TextId kFaultLine{2950};
/// Each block level moves a line this many columns in; lines printed inside another listing start further in.
constexpr int kColumnsPerLevel = 2;
// Two levels of two columns each put nested lines four columns further in.
constexpr int kNestedLevels = 2;
/// A code line is tabbed only from this column on.
constexpr int kFirstTabbedColumn = 2;
/// A line too wide for the printer's page is cut after at least this many characters, at a blank when one follows,
/// else this many further on; a little room is kept at the right edge.
constexpr size_t kShortestCut = 40;
constexpr size_t kCutStep = 10;
constexpr int32_t kRightRoom = 8;
constexpr std::string_view kFaultGap = "   ";

std::string tabbedAt(int column, std::string_view text) {
    if (column < kFirstTabbedColumn) return std::string(text);
    CountedString line;
    line.putAtColumn(text, column, false, true);
    return std::string(line.view());
}

/// Where a printer line is cut: after the longest prefix, from the shortest on, that still fits.
size_t cutOf(std::string_view text, const std::function<bool(std::string_view)>& fits) {
    // The first 40 characters are taken without measuring, so a shorter text comes back whole even
    // when it is too wide, and the cut is never 0 for a text that has characters.
    size_t cut = std::min(kShortestCut, text.size());
    for (;;) {
        // The search starts past the present cut, or the blank found last would be found again
        // without end. With blanks at 45 and 58 and room for 50 characters, the cut goes from 40
        // to 45 and stays there; with no blanks and room for 65 it goes 40, 50, 60.
        const size_t blank = text.find(' ', cut + 1);
        const size_t next = blank == std::string_view::npos ? cut + kCutStep : blank;
        if (next >= text.size() || !fits(text.substr(0, next))) return cut;
        cut = next;
    }
}

}  // namespace

bool MethodPrinter::printAt(int column, std::string_view text) {
    return m_job.printLine(tabbedAt(column, text));
}

bool MethodPrinter::printHeading(int number, std::string_view name) {
    const std::string heading = name.empty() ? std::to_string(number) : fmt::format("{}  {}", number, name);
    // At least 1, as the width is divided by it; a heading 90 wide over dashes 4 wide gives 22.5,
    // rounded to 23 dashes.
    const int32_t dash = std::max(1, m_job.textWidth("-", m_job.font(), 0));
    const auto dashes = static_cast<size_t>(
        std::lround(static_cast<double>(m_job.textWidth(heading, m_job.font(), 0)) / static_cast<double>(dash)));
    return m_job.printLine("") && m_job.printLine(heading) && m_job.printLine(std::string(dashes, '-'));
}

bool MethodPrinter::printCodeLine(int column, std::string_view text) {
    if (m_job.code() != DestinationCode::Printer || text.empty()) return printAt(column, text);
    const int32_t room = m_job.bodyWidth() - column * m_job.columnWidth() - kRightRoom;
    const auto fits = [&](std::string_view part) { return m_job.textWidth(part, m_job.font(), 0) <= room; };
    while (!fits(text)) {
        const size_t cut = cutOf(text, fits);
        if (!printAt(column, text.substr(0, cut))) return false;
        text.remove_prefix(cut);
        // A cut at a blank leaves that blank in front, so it is dropped here. When only blanks are
        // left, find_first_not_of answers npos and the minimum keeps the removal within the text.
        text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));
        if (text.empty()) return true;
    }
    return printAt(column, text);
}

bool MethodPrinter::printFault(int16_t message) {
    ++m_errors;
    return m_job.printLine(std::string(resourceText(kFaultLine)) + std::string(kFaultGap) +
                           std::string(resourceText(TextId{message})));
}

bool MethodPrinter::printErrorTotal() {
    CountedString total(resourceText(m_errors == 0 ? kNoFaults : kFaultCount));
    total.substituteDollar(std::to_string(m_errors));
    return m_job.printLine("") && m_job.printLine(total.view());
}

bool MethodPrinter::printMethod(MethodList& methods, bool withHeading) {
    const int number = methods.methodNumber();
    MethodEditBuffer code;
    // A method whose code does not load is passed over; true lets the listing go on.
    if (code.load(methods.codeBytes()) != MethodError::None) return true;
    (void)code.recomputeIndentation();
    const std::string name = methods.getRowNameText();
    const int last = code.lastLine();
    if (withHeading && (!name.empty() || last > 0) && !printHeading(number, name)) return false;
    MethodScope scope(m_owner.library, m_owner.number, number);
    scope.setLocalVariables(methods.localVariables());
    const ItemScope items = scope.itemScope();
    const int nesting = withHeading ? 0 : kNestedLevels;
    // A new check for each method, so that no block state carries over from the one before.
    NestingCheck check;
    EditableCommandLine line;
    for (int n = 1; n <= last; ++n) {
        code.loadLine(n, line);
        const std::string text(asText(line.renderText(m_owner, items).bytes()));
        if (!printCodeLine(kColumnsPerLevel * (code.indentation(n) + nesting), text)) return false;
        if (!code.isSlotUsed(n)) continue;
        if (const int16_t fault = check.checkBlockNesting(line.command()); fault != 0 && !printFault(fault))
            return false;
    }
    const int16_t fault = check.finish();
    return fault == 0 || printFault(fault);
}

bool listMethods(OutputRuntime& output, DestinationCode code, const ClassRef& owner,
                 std::optional<std::span<const int>> chosen) {
    ListingJob* job = output.beginListingShown(code, chosen ? kChosenMethodsTitle : kAllMethodsTitle, {}, owner);
    if (!job) return false;
    MethodPrinter printer(*job, owner);
    MethodList methods(*owner.library, owner.number);
    const auto listed = [&](int method) {
        // Without a choice every method is listed; an empty choice lists none, and the total still
        // follows.
        return !chosen || std::find(chosen->begin(), chosen->end(), method) != chosen->end();
    };
    bool printed = true;
    for (int method = 0; printed && method < methods.rowCount(); ++method) {
        if (!listed(method)) continue;
        methods.selectRow(method);
        printed = printer.printMethod(methods, true);
    }
    printed = printed && printer.printErrorTotal();
    // endListing stands first so that the job is ended even when printing stopped early.
    return output.endListing(*job) && printed;
}

}  // namespace pardo
