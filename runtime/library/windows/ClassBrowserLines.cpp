/*
 * Builds the lines of a class browser, turns each into one string in the tab form, and takes that
 * string apart again to paint it. browserLines picks a collector by filter, and the collectors ask
 * the open libraries, the application and the class operation host afresh on each call, so a
 * result is a snapshot. browserTabStop measures finished lines, so it comes after browserLines and
 * before browserLineText, which needs its column. Painting relies on tabParts reading exactly the
 * layout that browserLineText writes.
 */
#include "runtime/library/windows/ClassBrowserLines.h"

#include <algorithm>

#include "runtime/datafiles/context/ApplicationLayer.h"
#include "runtime/desktop/drawing/NativeDrawing.h"
#include "runtime/foundation/core/Settings.h"
#include "runtime/library/Library.h"
#include "runtime/library/views/ClassOperationHost.h"
#include "runtime/shell/app/Application.h"

namespace pardo {
namespace {

using Kind = LibraryClassKind;

/// The marks of the classes that are open or current: no more than this many of each are looked for.
constexpr int kMostMarked = 31;
// The tab form stores a column in a single byte, so no column can lie further right than this.
constexpr uint8_t kWidestColumn = 255;

/// Whether the class is current in the sense of its kind's first mark.
bool isCurrentOfKind(const ClassRef& ref, Kind kind) {
    ClassOperationHost& host = classOperationHost();
    const auto same = [&](const ClassRef& other) { return other.library == ref.library && other.number == ref.number; };
    switch (kind) {
        case Kind::Window: return host.hasInstances(ref);
        case Kind::Report: return same(host.currentClassItems());
        case Kind::RowTable: return same(host.currentFileClass());
        case Kind::Menu: return host.isMenuInstalled(ref);
        default: return false;
    }
}

// Empty for the browser's own library, and also for a library without a name, so that no line
// starts with a bare separator.
std::string libraryPrefix(const Library& library, const Library* own) {
    if (&library == own) return {};
    const std::string name = applicationLayer().libraryName(&library);
    return name.empty() ? name : name + settings().pathSeparator;
}

void addClassesOf(Library& library, const Library* own, Kind kind, std::vector<BrowserLine>& lines, int& current,
                  int& marked) {
    // The search starts from number 0 and resumes from the number just found, until nothing more
    // is found.
    for (auto listed = library.findClassOfKind(0, kind, {}); listed;
         listed = library.findClassOfKind(listed->number, kind, {})) {
        BrowserLine line;
        line.ref = {&library, listed->number};
        line.name = libraryPrefix(library, own) + std::string(listed->name.view());
        line.detail = std::string(library.classDescription(listed->number).view());
        // The count is tested first, so the host is no longer asked once 31 marks are given; later
        // classes are still listed, only without the mark.
        if (marked < kMostMarked && classOperationHost().hasDesignWindows(line.ref)) {
            line.marked = true;
            ++marked;
        }
        if (current < kMostMarked && isCurrentOfKind(line.ref, kind)) {
            line.current = true;
            ++current;
        }
        lines.push_back(std::move(line));
    }
}

std::vector<BrowserLine> classLines(Kind kind, Library* own, bool allLibraries) {
    std::vector<BrowserLine> lines;
    int current = 0;
    int marked = 0;
    // Both counts run on through all libraries, so the limit holds for the whole list and the
    // browser's own classes get their marks first.
    if (own) addClassesOf(*own, own, kind, lines, current, marked);
    if (!allLibraries) return lines;
    for (Library* library : applicationLayer().openLibraries())
        if (library != own) addClassesOf(*library, own, kind, lines, current, marked);
    return lines;
}

std::vector<BrowserLine> libraryLines() {
    std::vector<BrowserLine> lines;
    for (Library* library : applicationLayer().openLibraries()) {
        BrowserLine line;
        line.ref = {library, 0};
        line.name = applicationLayer().libraryName(library);
        line.detail = library->segmentName(0);
        line.current = classOperationHost().isCurrentLibrary(library);
        lines.push_back(std::move(line));
    }
    return lines;
}

std::vector<BrowserLine> dataFileLines() {
    std::vector<BrowserLine> lines;
    const Application* app = application();
    if (!app) return lines;
    for (const OpenDataFile& file : app->dataFiles()) {
        BrowserLine line;
        line.dataFile = file.handle;
        line.name = file.name;
        line.detail = file.path;
        line.current = file.handle == app->currentDataFile();
        lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace

std::vector<BrowserLine> browserLines(int32_t filter, Library* own, bool allLibraries) {
    if (filter == browser_filter::kLibraries) return libraryLines();
    if (filter == browser_filter::kDataFiles) return dataFileLines();
    // Any other filter value is taken as a kind number without a check.
    return classLines(static_cast<Kind>(filter), own, allLibraries);
}

// A current, unmarked class "Main" with tab stop 24 gives "*", a space, a tab, byte 3, "Main", a
// tab, byte 24 and then the detail.
std::string browserLineText(const BrowserLine& line, uint8_t tabStop) {
    std::string text;
    text += line.current ? '*' : ' ';
    text += line.marked ? '+' : ' ';
    text += kTabMark;
    text += static_cast<char>(kNameColumn);
    text += line.name;
    text += kTabMark;
    text += static_cast<char>(tabStop);
    text += line.detail;
    return text;
}

uint8_t browserTabStop(const std::vector<BrowserLine>& lines, uint8_t atLeast) {
    size_t stop = std::max(atLeast, kNarrowestTabStop);
    // A name of 30 characters needs 3 + 30 + 1 = 34, which leaves one blank column before the
    // detail.
    for (const BrowserLine& line : lines) stop = std::max(stop, kNameColumn + line.name.size() + 1);
    for (Library* library : applicationLayer().openLibraries())
        stop = std::max(stop, applicationLayer().libraryName(library).size() + 1);
    return static_cast<uint8_t>(std::min<size_t>(stop, kWidestColumn));
}

// The parts are views into the given text, which must outlive them. Text before the first tab gets
// column 0, and a tab with no byte after it ends the result.
std::vector<TabPart> tabParts(std::string_view text) {
    std::vector<TabPart> parts;
    uint8_t column = 0;
    for (size_t start = 0;;) {
        const size_t tab = text.find(kTabMark, start);
        parts.push_back(
            {column, text.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start)});
        if (tab == std::string_view::npos || tab + 1 >= text.size()) return parts;
        // The cast keeps columns above 127 positive where char is signed.
        column = static_cast<uint8_t>(text[tab + 1]);
        // Skipping the tab and its column byte together keeps a column of 9, which equals the tab
        // character, from being read as another mark.
        start = tab + 2;
    }
}

void ClassBrowserList::paintRow(NativeDrawing& record, ListValue& shown, int32_t row, const ScreenRect& line,
                                ColourValue ink) {
    // Held in a local because the parts drawn below point into it.
    const std::string text = cellText(shown, row, 0);
    const FontSpec& font = attributes().font;
    // Columns are multiples of the width of "0", so details line up in a proportional font too: at
    // 8 units, column 24 begins 192 past the inset.
    const int columnWidth = record.charWidth('0', font, 0);
    for (const TabPart& part : tabParts(text))
        record.drawText(line.left + kTextInset + part.column * columnWidth, line.top + kLineGap / 2, part.text, font, 0,
                        ink);
}

}  // namespace pardo
