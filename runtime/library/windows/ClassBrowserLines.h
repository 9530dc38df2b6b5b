#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/fieldkinds/ListFields.h"
#include "runtime/library/LibraryClass.h"

namespace pardo {

class DataFileHandle;

/// What a class browser lists: the classes of one kind (the kind's number), the open libraries or the open data files.
namespace browser_filter {
inline constexpr int32_t kLibraries = 22;
inline constexpr int32_t kDataFiles = 23;
}  // namespace browser_filter

/// One line of a class browser: what it names and its two marks. A class line names a class, a library line only its
/// library, a data-file line its data file.
struct BrowserLine {
    /// The first mark, "*": an open instance, the current class, search class or library, an installed menu.
    bool current = false;
    /// The second mark, "+": open in design.
    bool marked = false;
    ClassRef ref;
    DataFileHandle* dataFile = nullptr;
    /// The name, behind its library's name when that is another than the browser's.
    std::string name;
    /// The description of a class, the file name of a library or data file.
    std::string detail;
};

/// The lines of a filter. Class lines come in the library's order, the browser's own library first and, with
/// `allLibraries`, every other open library after it.
std::vector<BrowserLine> browserLines(int32_t filter, Library* own, bool allLibraries);

/// The list field's tab form: a tab, then the byte of the column in characters where the text goes on.
inline constexpr char kTabMark = '\t';
/// Where the name of a line begins.
inline constexpr uint8_t kNameColumn = 3;
/// The detail column lies at least this far in.
inline constexpr uint8_t kNarrowestTabStop = 24;

/// A line's text: the two marks, the name at column 3 and the detail at the tab stop.
std::string browserLineText(const BrowserLine& line, uint8_t tabStop);
/// The column of the detail for these lines, at least `atLeast`: past the longest name and the longest open
/// library's name.
uint8_t browserTabStop(const std::vector<BrowserLine>& lines, uint8_t atLeast);

/// The list of a class browser, which draws each part of a line at the column that its tab form gives.
class ClassBrowserList final : public ListField {
public:
    using ListField::ListField;

protected:
    void paintRow(NativeDrawing& record, ListValue& list, int32_t row, const ScreenRect& line,
                  ColourValue ink) override;
};

/// The parts of a line in the tab form, each with the column it begins at.
struct TabPart {
    uint8_t column = 0;
    std::string_view text;
};
std::vector<TabPart> tabParts(std::string_view text);

}  // namespace pardo
