#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/devtools/debugger/TraceLog.h"
#include "runtime/foundation/items/ItemRef.h"
#include "runtime/library/LibraryClass.h"

namespace pardo {
class EditableCommandLine;
class ItemList;
struct CompileContext;
struct ItemScope;
class Library;
}  // namespace pardo

/// Library find and replace; the method editor's search within one method is another thing.
namespace pardo::findreplace {

/// One search of a library's classes for a text, and its replacement: the dialog's settings, the walk through the
/// classes, the matching, and the report of each hit to the trace log, or to a file in the text export. The walk reads
/// the fields of file classes, the items and methods of window and report classes, the lines of search classes and
/// the methods of menu classes. A method line is searched in its stored parameters: the items it names, its
/// calculations, and its notation paths and literals; what is replaced is stored back into its class.
class SearchState {
public:
    /// What the search looks at; the dialog's boxes 10 to 14.
    enum Target : uint8_t { kCalculations, kItemNames, kNotationNames, kTexts, kMethodLines, kTargets };
    enum class Scope : uint8_t { ThisClass, AllClasses, SelectedClasses };
    /// 0 the next hit, 1 every hit, 2 replace the hit and find the next, 3 replace every hit.
    enum Mode : int { kFind = 0, kFindAll = 1, kReplace = 2, kReplaceAll = 3 };

    static constexpr int16_t kNoSearchText = 2869;
    static constexpr int16_t kCannotReplace = 2870;
    static constexpr int16_t kNoSuchItem = 2871;
    static constexpr int16_t kDoesNotRead = 2872;
    static constexpr int16_t kNoTarget = 2873;
    static constexpr int16_t kNoClassSelected = 2885;
    static constexpr int16_t kDoesNotFit = 2886;
    /// The user broke the search off.
    static constexpr int16_t kUserBreak = 3;

    virtual ~SearchState() = default;

    std::string searchText;
    std::string replaceText;
    std::array<bool, kTargets> targets{};
    bool restart = true;
    bool ignoreCase = false;
    bool wildcards = true;
    bool backwards = false;
    Scope scope = Scope::AllClasses;
    std::vector<ClassNumber> selectedClasses;
    /// The items that the search and replacement texts name, for item names: a reference to the search item is a
    /// hit whatever name it is written with, and takes the replacement item.
    std::optional<ItemRef> searchItem;
    std::optional<ItemRef> replaceItem;

    /// Resolves searchItem and replaceItem as names in the class (none for a pattern or without item names).
    void resolveItems(Library& library, ClassNumber number);

    /// 0 when a run of the mode can start, else the error to show.
    int16_t check(int mode) const;
    bool ready() const { return check(kFind) == 0; }
    bool replaceAllowed() const { return check(kReplace) == 0; }

    /// Searches from the start position (empty: the first class in scope); single modes stop at the first hit,
    /// which is handed back, and a replace of every hit in one class hands back the last. Gives 0, 1 when nothing
    /// was found, or an error number: a run through every class logs a class or method that cannot be read and goes
    /// on, and gives its error at the end; an error that ends the run hands back the place where it arose.
    int16_t run(Library& library, int mode, const LogPosition& start, LogPosition* hit = nullptr);
    /// A run of the mode ends in the editor at its last hit rather than in the log.
    bool opensLastHit(int mode) const;

    /// Whether the text matches; when replacing, the matched part is replaced in place.
    bool matchText(std::string& text, bool replacing) const;
    /// Whether a name of a notation path is the search text as a whole; when replacing, it becomes the replacement.
    bool matchName(std::string& name, bool replacing) const;
    /// Whether the search text is a whole name within an item's name, between its separators.
    bool matchItemName(std::string& name, bool replacing) const;
    /// Whether the text holds the search text; the whole text of a line is compared in upper case. Never replaces.
    bool matchWhole(std::string_view text, bool upper) const;

    /// A class of the library was renamed: every notation path of its classes that names it by the old name takes
    /// the new one. 0 after replacing, 1 when nothing named it, else an error number.
    static int16_t renameInNotation(Library& library, std::string_view oldName, std::string_view newName);

protected:
    /// A hit in file mode: the text of its line. Nothing here.
    virtual void writeEntry(const LogPosition& /*position*/, std::string_view /*text*/) {}
    /// File mode: hits go to writeEntry, one a line, instead of the log.
    bool m_fileMode = false;
    /// The command of the line being searched.
    int32_t m_lastCommand = 0;
    /// The state reads a text file: a window's title is searched too.
    bool m_readMode = false;
    /// The hit lies in the calculation of an item, whose texts are its literals.
    bool m_inCalculation = false;

private:
    struct Run;
    struct Reference;
    int16_t searchClass(Run& run, ClassNumber number);
    int16_t searchMethods(Run& run, ClassNumber number);
    int16_t searchLine(Run& run, EditableCommandLine& line, const CompileContext& compiling,
                       const LogPosition& position, bool& changed);
    int16_t searchLineItems(Run& run, EditableCommandLine& line, const ItemScope& scope, const LogPosition& position,
                            bool& changed);
    /// The notation names and the literal texts of a line's or a calculation's text.
    int16_t searchLineText(Run& run, std::string& text, const LogPosition& position, bool& changed);
    /// Target 11 on the names of a calculation's text: `found` when one names a searched item, and with replacing
    /// each such name is replaced in the text.
    int16_t matchNamesIn(Run& run, std::string& text, const ItemScope& scope, bool& found, bool& changed) const;
    /// The calculation of an item: found as a whole, and its item names, notation names and literals searched and
    /// replaced, the replaced text compiled again into the item.
    int16_t searchItemCalculation(Run& run, ItemList& items, const LogPosition& position, bool& changed);
    /// The item names, notation names and literals of the text of a calculation that is not a method line's; the
    /// caller compiles a replaced text back into its place.
    int16_t searchCalculationText(Run& run, std::string& text, const ItemScope& scope, const LogPosition& position,
                                  bool& replaced);
    int16_t searchItems(Run& run, ClassNumber number, bool report, bool& changed);
    /// A report's settings and a window's title.
    int16_t searchClassItself(Run& run, ItemList& items, const LogPosition& ofClass, bool& changed);
    int16_t searchOneItem(Run& run, ItemList& items, const LogPosition& position, bool& changed);
    int16_t searchFileClass(Run& run, ClassNumber number, bool& changed);
    int16_t searchRowTable(Run& run, ClassNumber number, bool& changed);
    /// Target 11 on one reference: a hit, and with replacing the reference replaced; an error number when the
    /// replacement names no item.
    int16_t matchReference(Run& run, ItemRef& item, const ItemScope& scope, bool& hit) const;
    /// Where the walk of a class begins: the part the start position lies in, and the unit in it.
    bool skipsItems(const Run& run, ClassNumber number) const;
    bool beforeStartItem(const Run& run, ClassNumber number, int32_t item) const;
    /// The numbers from first to last in the order of the walk.
    std::vector<int> walkOrder(int first, int last) const;
    /// Whether a unit comes before the start in the order of the walk; `atStartToo` counts the start itself.
    bool precedes(int32_t unit, int32_t start, bool atStartToo) const;
    /// Whether a single run has its hit.
    static bool stopped(const Run& run);
    /// Whether the error ends the run: a single step, a search of one class, a failed replacement or a user break.
    bool endsRun(const Run& run, int16_t error) const;
    /// The "*****" line of an error in the log.
    void logFailure(int16_t error) const;
    /// The line of the place whose error ends the run, unless the log ends with it.
    void logEndingPlace(const Run& run) const;
    /// The error of a unit at the position: a run that it ends hands the position back. Gives the error.
    int16_t failAt(Run& run, const LogPosition& position, int16_t error) const;
    /// A place that could not be searched: its line, then the error's; true when the run ends there.
    bool reportFailure(Run& run, const LogPosition& position, std::string_view detail, int16_t error);
    /// Counts a unit searched; true when the user broke the search off.
    static bool brokenOff(Run& run);
    /// A hit at the position, with the text found (after its replacement): the first of the run is handed back, and
    /// each goes to the log, or to the file in file mode.
    void reportHit(Run& run, const LogPosition& position, std::string_view detail, bool replaced);
    std::vector<ClassNumber> classesInScope(Library& library, ClassNumber start) const;
    bool patternMode() const;
};

/// The classes of the library that a search walks, in its order: file, menu, window, report and query classes, each
/// kind in the library's order; protected classes are left out.
std::vector<ClassNumber> searchedClasses(Library& library);

/// The quoted and braced literals of a line's text: each one's start and length.
struct Literal {
    size_t start = 0;
    size_t length = 0;
};
std::vector<Literal> literalsOf(std::string_view line);
/// The names of the notation paths in a line's text, outside its literals: each name between the dots of a path.
std::vector<Literal> notationNamesOf(std::string_view line);

}  // namespace pardo::findreplace
