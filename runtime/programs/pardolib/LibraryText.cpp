/*
 * Turns a whole library into indented text and back. Going in, a line parser fills a LibraryEntry
 * with classes, methods and text blocks without touching a library; a second step creates the
 * classes, compiles method text in temporary classes and copies the results into place. Going out,
 * the library's classes are walked in turn and written in the form the parser accepts, so header
 * words, indentation levels and class kinds must change on both sides together. Source line
 * numbers travel with the entries, so a problem found while building still points at the text.
 */
#include "runtime/programs/pardolib/LibraryText.h"

#include <fmt/format.h>

#include <charconv>

#include "runtime/foundation/text/LetterCase.h"
#include "runtime/library/definitions/LibraryServices.h"
#include "runtime/methods/code/CommandLayout.h"
#include "runtime/methods/code/CommandLine.h"
#include "runtime/methods/code/CommandNumbers.h"
#include "runtime/methods/code/CommentMark.h"
#include "runtime/methods/code/MethodCode.h"
#include "runtime/methods/code/MethodReferences.h"
#include "runtime/methods/compiler/MethodEngineServices.h"
#include "runtime/methods/compiler/MethodText.h"
#include "runtime/methods/scope/MethodList.h"
#include "runtime/methods/scope/MethodScope.h"
#include "runtime/methods/scope/ScopeClassLibraries.h"
#include "runtime/programs/pardolib/LibraryTextFields.h"
#include "runtime/programs/pardolib/LibraryTextItems.h"
#include "runtime/programs/pardolib/LibraryTextQuoting.h"
#include "runtime/programs/pardolib/LibraryTextTables.h"
#include "runtime/programs/pardolib/LibraryTextToolbars.h"

namespace pardo::library_text {
namespace {

/// The columns by which each level of the text is indented.
constexpr int kLevel = 4;
/// Lines within a method go further in by the nesting of their blocks.
constexpr int kBlockIndent = 4;
/// The line ends within a block of method text, which the compiler splits at.
constexpr char kLineEnd = '\r';
using command::kDeclareClassVariable;
using command::kDeclareLibraryVariable;
using command::kDeclareLocal;
using command::kDeclareParameter;

// Reading and writing share these words: the parser looks for them and the dump prints them, so
// after a change to one, texts written before no longer parse.
constexpr std::string_view kLibraryHeader = "library variables";
constexpr std::string_view kClassHeader = "class";
constexpr std::string_view kVariablesHeader = "variables";
constexpr std::string_view kMethodHeader = "method";
constexpr std::string_view kLockedHeader = "locked";
constexpr std::string_view kListedHeader = "listed";
constexpr std::string_view kDescriptionHeader = "description";
constexpr std::string_view kNoteHeader = "note";
// Starts a comment only at the left margin; inside a block the character is content like any
// other.
constexpr char kComment = '#';
/// The library keeps no longer class name whole.
constexpr size_t kLongestClassName = CountedString::kMaxCapacity;

constexpr char kTab = '\t';
constexpr std::string_view kBlanks = " \t";

/// What a line inside a class of each kind may start with, as the message for one that starts otherwise says.
struct ClassLines {
    LibraryClassKind kind;
    std::string_view message;
};
// Holds just the kinds whose lines readClassPart tells apart itself; file classes, search classes
// and system tables leave it earlier with messages of their own. The 500 is plain wording here,
// while the check uses MethodList::kMaxIndex, so the two have to be kept in step.
constexpr ClassLines kClassLines[] = {
    {LibraryClassKind::Window,
     "Expected \"variables\", \"method INDEX NUMBER NAME\" (INDEX up to 500), \"item\", \"bars\", \"menus\", "
     "\"statusbar\" or \"toolbar\"."},
    {LibraryClassKind::Report,
     "Expected \"variables\", \"method INDEX NUMBER NAME\" (INDEX up to 500), \"item\", \"export\", \"margins\", "
     "\"main\" or \"sort\"."},
    {LibraryClassKind::Menu, "Expected \"variables\", \"method INDEX NUMBER NAME\" (INDEX up to 500) or \"toolbar\"."},
};

// Shown when readFileClassLine gives no result at all; a line it refuses for a stated reason is
// reported in its own words.
constexpr std::string_view kFileClassLines =
    "Expected \"field NAME (TYPE) FLAG...\", \"index\", \"mode\", \"records\", \"mask\" or \"linked\".";

std::string_view expectedInClass(LibraryClassKind kind) {
    const auto* lines = std::ranges::find(kClassLines, kind, &ClassLines::kind);
    return lines != std::end(kClassLines) ? lines->message : kClassLines[0].message;
}

/// The kinds of class that a text can hold, and what it calls them.
constexpr LibraryClassKind kKinds[] = {LibraryClassKind::File,   LibraryClassKind::Window,
                                       LibraryClassKind::Report, LibraryClassKind::RowTable,
                                       LibraryClassKind::Menu,   LibraryClassKind::SystemTable};

// Accepts the text only as one whole decimal number: "12" gives 12 and "-3" gives -3, while "",
// "12x", "+5" and a value too large for 32 bits give none. from_chars stops at the first character
// it cannot use, hence the comparison of its end with the end of the text.
std::optional<int32_t> numberIn(std::string_view text) {
    int32_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return number;
}

// Counts spaces alone, so a tab ends the count. For a line of nothing but spaces the search gives
// npos, which the minimum turns into the line's length.
int indentOf(std::string_view line) {
    return static_cast<int>(std::min(line.find_first_not_of(' '), line.size()));
}

// Reads line by line with the open block as its main state. Indentation decides where a line
// belongs: far enough in, it is content of that block; at column 0 it starts a class or the
// library variables; at one level it is a part of the last class.
class Parser {
public:
    // Keeps a reference, so the entry has to outlive the parser; what is read is added to what the
    // entry already holds.
    explicit Parser(LibraryEntry& entry) : m_entry(entry) {}

    // Numbers lines from 1 and stops at the first problem, leaving in the entry what was read
    // before it. The test of number lets an empty text pass once as a single blank line. A final
    // line end starts no further line: "a\nb\n" has two.
    Problem parse(std::string_view text) {
        int number = 0;
        while (!text.empty() || number == 0) {
            const size_t end = std::min(text.find('\n'), text.size());
            std::string_view line = text.substr(0, end);
            text.remove_prefix(std::min(end + 1, text.size()));
            // Texts with CR LF line ends read like those with LF alone. A CR kept here would get
            // into names and into block text, where it separates lines.
            if (line.ends_with('\r')) line.remove_suffix(1);
            if (Problem problem = readLine(line, ++number)) return problem;
            if (text.empty()) break;
        }
        return {};
    }

private:
    Problem readLine(std::string_view line, int number) {
        const int indent = indentOf(line);
        // A line of blanks and tabs alone is a blank line.
        if (line.find_first_not_of(kBlanks) == std::string_view::npos) return addContent({}, number);
        // Comes before any search for headers, so a method line that looks like a header stays
        // text. With a block at 8 columns, a line indented by 12 keeps 4 leading spaces, and one
        // indented by 6 falls through to the problem at the end.
        if (m_block && indent >= m_block->indent) return addContent(line.substr(m_block->indent), number);
        const std::string_view header = line.substr(indent);
        // The header has at least one character, because blank lines were settled above. Tabs are
        // refused only here; behind a block's own indentation they are part of the content.
        if (header.front() == kTab) return problemAt(number, indent, "Lines are indented by spaces, not by tabs.");
        if (indent == 0) return readTopLevel(header, number);
        // A part needs a class before it, since readClassPart works on the last one. Library
        // variables stand at this same level, but their lines were taken as block content above.
        if (indent == kLevel && !m_entry.classes.empty()) return readClassPart(header, number);
        return problemAt(number, indent, "This line is indented where no block can hold it.");
    }

    Problem readTopLevel(std::string_view header, int number) {
        // Any line at the margin ends the open block, even a comment. It has to happen before the
        // class list grows, which can move the entry that the block lies in.
        m_block = nullptr;
        if (header.front() == kComment) return {};
        if (header == kLibraryHeader) return open(m_entry.variables, number, kLevel);
        std::string_view rest = header;
        if (takeWord(rest) != kClassHeader) return problemAt(number, 0, "Expected \"class\" or \"library variables\".");
        // A missing or malformed number gives an empty optional, which equals none of the kinds,
        // so it meets the same message as an unknown number.
        const auto kind = numberIn(takeWord(rest));
        const auto known =
            std::ranges::find_if(kKinds, [&](LibraryClassKind k) { return kind == static_cast<int>(k); });
        if (known == std::end(kKinds))
            return problemAt(number, 0,
                             "A class is of kind 1 (a file class), 2 (a window), 3 (a report), 4 (a search class), 5 "
                             "(a menu) or 13 (a system table).");
        std::string name = readText(rest);
        if (name.empty()) return problemAt(number, 0, "The class has no name.");
        if (name.size() > kLongestClassName)
            return problemAt(number, 0, fmt::format("A class name has at most {} characters.", kLongestClassName));
        m_entry.classes.push_back({*known, std::move(name), number, false, {}, {}});
        return {};
    }

    // Tries the headers from the general to the particular. Flags and directory texts come first
    // because every kind takes them; file classes and system tables then go to readers of their
    // own, and search classes do so after "variables". What matches nothing ends at the method
    // line, whose failure gives the message for the kind.
    Problem readClassPart(std::string_view header, int number) {
        ClassEntry& owner = m_entry.classes.back();
        m_block = nullptr;
        if (header == kLockedHeader || header == kListedHeader) {
            (header == kLockedHeader ? owner.locked : owner.listed) = true;
            return {};
        }
        if (readDirectoryText(owner, header)) return {};
        if (owner.kind == LibraryClassKind::File) return readField(owner, header, number);
        if (owner.kind == LibraryClassKind::SystemTable) return readTableBlock(owner, header, number);
        if (header == kVariablesHeader) return open(owner.variables, number, 2 * kLevel);
        if (owner.kind == LibraryClassKind::RowTable) return readSearchLine(owner, header, number);
        std::string_view rest = header;
        if (header.starts_with(kItemHeader) && owner.kind != LibraryClassKind::Menu)
            return readItem(owner, header, number);
        if (takeWord(rest) == kExportHeader && owner.kind == LibraryClassKind::Report)
            return readExport(owner, rest, number);
        // takeWord has consumed the word just tested, so each further test starts again from the
        // whole header.
        rest = header;
        if (takeWord(rest) == kMainFileHeader && owner.kind == LibraryClassKind::Report && !rest.empty()) {
            owner.mainFile = readText(withoutSpaces(rest, true, true));
            owner.mainFileLine = number;
            return {};
        }
        rest = header;
        if (takeWord(rest) == kSortHeader && owner.kind == LibraryClassKind::Report)
            return readSortField(owner, rest, number);
        rest = header;
        if (takeWord(rest) == kMarginsHeader && owner.kind == LibraryClassKind::Report)
            return readMargins(owner, rest, number);
        rest = header;
        if (takeWord(rest) == kToolbarHeader && owner.kind != LibraryClassKind::Report)
            return readToolbar(owner, rest, number);
        rest = header;
        if (takeWord(rest) == kBarsHeader && owner.kind == LibraryClassKind::Window)
            return readBars(owner, rest, number);
        rest = header;
        if (takeWord(rest) == kBoundsHeader && owner.kind == LibraryClassKind::Window)
            return readBounds(owner, rest, number);
        rest = header;
        if (takeWord(rest) == kMenusHeader && owner.kind == LibraryClassKind::Window)
            return readMenus(owner, rest, number);
        rest = header;
        if (takeWord(rest) == kStatusBarHeader && owner.kind == LibraryClassKind::Window)
            return readStatusBar(owner, rest, number);
        rest = header;
        // For "method 3 7 Total" the index is 3, the number 7 and the name what follows. With any
        // other first word the index stays empty, which is enough to bring the message below.
        // Index 0 and kMaxIndex are both allowed.
        const auto index = takeWord(rest) == kMethodHeader ? numberIn(takeWord(rest)) : std::nullopt;
        const auto methodNumber = numberIn(takeWord(rest));
        if (!index || !methodNumber || *index < 0 || *index > MethodList::kMaxIndex)
            return problemAt(number, kLevel, expectedInClass(owner.kind));
        // The index is the row that storeMethod writes to, so a second method at the same one
        // would replace the first.
        if (std::ranges::any_of(owner.methods, [&](const MethodEntry& method) { return method.index == *index; }))
            return problemAt(number, kLevel, "The class has a method at this index already.");
        // The method is added before its block opens, because open keeps the address of the lines
        // in the stored entry.
        owner.methods.push_back({*index, *methodNumber, readText(rest), number, {}});
        return open(owner.methods.back().lines, number, 2 * kLevel);
    }

    /// A `description` or `note` line of the class; false for any other.
    static bool readDirectoryText(ClassEntry& owner, std::string_view header) {
        // A word with no text behind it is not taken, so a bare "note" goes on to the tests for
        // the other headers.
        std::string_view text = header;
        const std::string_view word = takeWord(text);
        if ((word != kDescriptionHeader && word != kNoteHeader) || text.empty()) return false;
        (word == kDescriptionHeader ? owner.description : owner.note) = readText(text);
        return true;
    }

    // Line number and entry are in place before the block opens, as the lines that follow are
    // gathered straight into the stored item's text.
    Problem readItem(ClassEntry& owner, std::string_view header, int number) {
        auto item = parseItemLine(header.substr(kItemHeader.size()));
        if (!item) return problemAt(number, kLevel, "Expected \"item KIND TOP LEFT HEIGHT WIDTH OPTION...\".");
        item->line = number;
        owner.items.push_back(std::move(*item));
        return open(owner.items.back().text, number, 2 * kLevel);
    }

    // Parses straight into the class: an empty result is the failure, and a later "export" line
    // replaces an earlier one. readMargins, readBounds, readMenus, readStatusBar and readBars work
    // the same way.
    Problem readExport(ClassEntry& owner, std::string_view rest, int number) {
        owner.exportFormat = exportFormatNamed(rest);
        if (!owner.exportFormat)
            return problemAt(number, kLevel, "Expected \"export FORMAT\" with the name of a format.");
        return {};
    }

    Problem readMargins(ClassEntry& owner, std::string_view rest, int number) {
        owner.margins = parseMarginsLine(rest);
        if (!owner.margins)
            return problemAt(number, kLevel,
                             "Expected \"margins LEFT TOP BOTTOM\" in thousandths of an inch, from 0 to 30000.");
        return {};
    }

    // Unlike the single settings, sort lines add up: each one appends a field, and their order in
    // the text becomes the order in the list.
    Problem readSortField(ClassEntry& owner, std::string_view rest, int number) {
        std::optional<SortFieldEntry> sort = parseSortLine(rest);
        if (!sort) return problemAt(number, kLevel, "Expected \"sort FIELD FLAG...\" with flags from 1 to 4.");
        sort->line = number;
        owner.sortFields.push_back(std::move(*sort));
        return {};
    }

    Problem readField(ClassEntry& owner, std::string_view header, int number) {
        const size_t fields = owner.fields.size();
        const size_t indexes = owner.indexes.size();
        // The answer has three forms: no value for a line that is not recognised, an empty string
        // for one that was read, and otherwise the message to show.
        const std::optional<std::string> problem = readFileClassLine(owner, header);
        if (!problem) return problemAt(number, kLevel, kFileClassLines);
        if (!problem->empty()) return problemAt(number, kLevel, *problem);
        // The line reader is given no line number, so the list that grew tells which entry the
        // line made and has to be marked.
        if (owner.fields.size() > fields) owner.fields.back().line = number;
        if (owner.indexes.size() > indexes) owner.indexes.back().line = number;
        return {};
    }

    // Gets the same three-way answer as readField. Of the lines read here, only one that adds to
    // search.lines opens a block; after the others none is open, so a line indented further is
    // refused.
    Problem readSearchLine(ClassEntry& owner, std::string_view header, int number) {
        SearchEntry& search = owner.search;
        const size_t files = search.files.size();
        const size_t lines = search.lines.size();
        const std::optional<std::string> problem = readSearchClassLine(owner, header);
        if (!problem) {
            return problemAt(number, kLevel,
                             "Expected \"variables\", \"settings\", \"form\", \"file CLASS\" or \"line KIND\".");
        }
        if (!problem->empty()) return problemAt(number, kLevel, *problem);
        // Remembers just the first line that named a file; 0 stands for none yet, as lines count
        // from 1.
        if (search.files.size() > files && search.filesLine == 0) search.filesLine = number;
        if (search.lines.size() == lines) return {};
        search.lines.back().line = number;
        return open(search.lines.back().content, number, 2 * kLevel);
    }

    Problem readTableBlock(ClassEntry& owner, std::string_view header, int number) {
        if (header != kTableBlockHeader) return problemAt(number, kLevel, "Expected \"block\".");
        if (owner.tableBlock) return problemAt(number, kLevel, "The system table has a block already.");
        // open needs an existing block to fill. Its presence also marks the table as having one,
        // even while it is still empty.
        owner.tableBlock.emplace();
        return open(*owner.tableBlock, number, 2 * kLevel);
    }

    Problem readBounds(ClassEntry& owner, std::string_view rest, int number) {
        owner.bounds = parseBoundsLine(rest);
        if (!owner.bounds)
            return problemAt(number, kLevel,
                             "Expected \"bounds TOP LEFT BOTTOM RIGHT\", a rectangle that is not empty.");
        return {};
    }

    Problem readMenus(ClassEntry& owner, std::string_view rest, int number) {
        owner.menus = parseMenusLine(rest);
        if (!owner.menus) return problemAt(number, kLevel, "Expected \"menus NAME | NAME...\", at most 24 names.");
        return {};
    }

    Problem readStatusBar(ClassEntry& owner, std::string_view rest, int number) {
        owner.statusBar = parseStatusBarLine(rest);
        if (!owner.statusBar)
            return problemAt(number, kLevel,
                             "Expected \"statusbar CURRENT SIZE FLAGS/WIDTH... FONT\", at most 20 panes.");
        return {};
    }

    Problem readBars(ClassEntry& owner, std::string_view rest, int number) {
        owner.bars = parseBarsLine(rest);
        if (!owner.bars) return problemAt(number, kLevel, "Expected \"bars MENU STATUS TOOLBAR LARGE\".");
        owner.bars->line = number;
        return {};
    }

    Problem readToolbar(ClassEntry& owner, std::string_view rest, int number) {
        ToolbarEntry toolbar;
        if (!parseToolbarHeader(rest, toolbar))
            return problemAt(number, kLevel, "Expected \"toolbar DOCK FLOATABLE TOOLTIPS TITLE\".");
        toolbar.line = number;
        // The entry is moved into the class before its block opens: a block opened on the local
        // one would leave m_block dangling once this function returns.
        owner.toolbar = std::move(toolbar);
        return open(owner.toolbar->controls, number, 2 * kLevel);
    }

    // Starts the block empty, so a repeated header replaces what an earlier one gathered. The
    // first line is taken to be the one after the header until addContent meets blank lines there.
    // indent is the number of columns to strip: one level for the library variables, two for
    // blocks within a class.
    Problem open(TextBlock& block, int number, int indent) {
        block = {{}, number + 1, indent};
        m_block = &block;
        m_lines = 0;
        return {};
    }

    Problem addContent(std::string_view line, int number) {
        if (!m_block) return {};
        if (m_lines++ > 0) m_block->text += kLineEnd;
        // Blank lines before a block's first line are no part of it.
        if (m_lines == 1 && line.empty()) {
            m_lines = 0;
            m_block->firstLine = number + 1;
            return {};
        }
        m_block->text += line;
        return {};
    }

    // Columns come in counted from 0, as indents are, and go out counted from 1. Problems that
    // other functions build directly already use columns counted from 1.
    static Problem problemAt(int line, int column, std::string_view message) {
        return {line, column + 1, std::string(message)};
    }

    LibraryEntry& m_entry;
    // Points into m_entry, often into a vector element, so it holds only until that vector grows;
    // both header readers clear it before they add anything.
    TextBlock* m_block = nullptr;
    // Lines taken into the open block. It stays 0 while only blank ones have come, which tells
    // leading blanks from those between lines.
    int m_lines = 0;
};

Problem compileProblem(const TextBlock& block, const CompileResult& result) {
    return {block.firstLine + std::max(result.line, 1) - 1, block.indent + std::max(result.column, 1), result.message};
}

/// Compiles a block as a method of a temporary class, which the caller forgets.
Problem compileBlock(Library& library, const TextBlock& block, DefinitionList& classVariables, ClassRef& compiled) {
    // classVariables goes in with what earlier blocks declared and comes back as the temporary
    // class holds it, so declarations build up from block to block. The class is tested apart from
    // the error, so the list is also read back when a failed compile has left one.
    const CompileResult result = compileMethodText(library, block.text, compiled, &classVariables);
    if (compiled.library) classVariables = MethodList(library, compiled.number).classVariables();
    if (result.error != 0) return compileProblem(block, result);
    return {};
}

/// Writes the method that a temporary class holds into its place in the class's method list.
Problem storeMethod(Library& library, const ClassRef& compiled, const MethodEntry& method, MethodList& methods) {
    // The compiled method is in row 0 of the temporary class and has to be copied before
    // buildClass forgets that class.
    MethodList temporary(library, compiled.number);
    temporary.selectRow(0);
    methods.selectRow(method.index);
    methods.setRowName(method.name);
    // A name that is no name text (one with an unclosed bracket, say) would be stored as none.
    if (!method.name.empty() && methods.getRowNameText().empty())
        return {method.line, kLevel + 1, "The method's name cannot be stored as it is written."};
    const DefinitionList locals = temporary.localVariables();
    const int16_t error = methods.writeRowCode(method.number, temporary.codeBytes(), &locals);
    if (error != 0) return {method.lines.firstLine, method.lines.indent + 1, fmt::format("Error {}", error)};
    return {};
}

/// The texts that the class directory keeps with the class, each whole.
Problem buildDirectoryTexts(Library& library, ClassNumber number, const ClassEntry& entry) {
    // An empty text is not written at all and counts as stored.
    const bool described =
        entry.description.empty() || library.setClassDescription(number, entry.description) == DataFileError::None;
    const bool noted =
        entry.note.empty() ||
        library.setDirectoryField(number, class_field::kFirstSpare, Value::ofText(entry.note)) == DataFileError::None;
    if (!described || !noted)
        return {entry.line, 1, fmt::format("The description or note of the class {} cannot be stored.", entry.name)};
    // Success in storing does not prove that the whole text was kept, so both texts are read back
    // and held against what was given. The note is looked at only if the description passes, so
    // one problem is reported at a time.
    std::optional<std::string> cut =
        cutShort(library.classDescription(number).view(), entry.description, "A description");
    if (!cut) {
        const CountedString note = library.directoryField(number, class_field::kFirstSpare).toText();
        cut = cutShort(note.view(), entry.note, "A note");
    }
    return cut ? Problem{entry.line, 1, *cut} : Problem();
}

// The order matters: the class must exist before texts, methods and items can be stored under its
// number, and the variables block is compiled before the methods that may name its variables. The
// first problem ends the work and leaves the class as far as it got.
Problem buildClass(Library& library, const ClassEntry& entry) {
    ClassNumber number = 0;
    // includeAll makes hidden classes count too, so their names are taken as well.
    if (library.findClass(entry.name, {.includeAll = true}))
        return {entry.line, 1, fmt::format("The text has two classes named {}.", entry.name)};
    if (library.createClass(entry.name, entry.kind, number) != DataFileError::None) {
        return {entry.line, 1, fmt::format("The class {} cannot be made.", entry.name)};
    }
    if (Problem problem = buildDirectoryTexts(library, number, entry)) return problem;
    if (entry.kind == LibraryClassKind::File) return buildFields(library, number, entry);
    if (entry.kind == LibraryClassKind::SystemTable) return buildSystemTable(library, number, entry);
    MethodList methods(library, number);
    // Shared by all blocks of the class: each compile receives the list and hands it back, so it
    // is complete only after the last method. That is why it is stored behind the loop.
    DefinitionList variables;
    const auto compile = [&](const TextBlock& block, const MethodEntry* method) -> Problem {
        ClassRef compiled;
        Problem problem = compileBlock(library, block, variables, compiled);
        if (!problem && method) problem = storeMethod(library, compiled, *method, methods);
        // Runs after a problem too, so that the temporary class does not stay in the library.
        if (compiled.library) library.forgetClass(compiled.number);
        return problem;
    };
    // No method is passed, so only the list of variables is kept from this block.
    if (Problem problem = compile(entry.variables, nullptr)) return problem;
    for (const MethodEntry& method : entry.methods) {
        if (Problem problem = compile(method.lines, &method)) return problem;
    }
    methods.storeClassVariables(variables, true);
    if (entry.kind == LibraryClassKind::RowTable) return buildSearchClass(library, number, entry);
    if (Problem problem = buildItems(library, number, entry)) return problem;
    // Each optional part is built only if the text gave it; readClassPart has already refused
    // parts that do not belong to the kind.
    if (entry.bars) buildBars(library, number, *entry.bars);
    if (entry.bounds) buildBounds(library, number, *entry.bounds);
    if (entry.menus) buildMenus(library, number, *entry.menus);
    if (entry.statusBar) buildStatusBar(library, number, *entry.statusBar);
    if (entry.exportFormat) buildExportFormat(library, number, *entry.exportFormat);
    if (entry.margins) buildMargins(library, number, *entry.margins);
    if (Problem problem = buildMainFile(library, number, entry)) return problem;
    if (Problem problem = buildSortFields(library, number, entry)) return problem;
    return entry.toolbar ? buildToolbar(library, number, *entry.toolbar) : Problem();
}

/// Locks the classes that the text marks locked and marks those that it lists always. They are locked last: until
/// then the classes of the text find one another by name.
Problem setClassFlags(Library& library, const LibraryEntry& entry) {
    for (const ClassEntry& classEntry : entry.classes) {
        // Both marks are joined, so a class that is locked and listed is written once. A class
        // with neither is left alone.
        const int32_t added =
            (classEntry.locked ? class_flag::kHidden : 0) | (classEntry.listed ? class_flag::kAlwaysListed : 0);
        if (added == 0) continue;
        const auto listed = library.findClass(classEntry.name, {});
        // The new marks are added to the flags that the class already has, which would otherwise
        // be lost.
        const int32_t flags = listed ? library.classFlags(listed->number) | added : 0;
        if (!listed || library.setClassFlags(listed->number, flags) != DataFileError::None)
            return {classEntry.line, 1, fmt::format("The flags of the class {} cannot be set.", classEntry.name)};
    }
    return {};
}

/// Whether a method's name, shown in braces behind the parameter that calls the method, would not read back as only
/// that: reading a line leaves out what follows the last " {", a line end in the name would end the line, and a
/// comment mark would start the line's comment.
bool shownNameMisreads(std::string_view name) {
    // A name "Sum {old" would be shown as " {Sum {old}". Cut at the last " {", the line would keep
    // " {Sum" as if it were part of its own text.
    return name.find(" {") != std::string_view::npos || name.find_first_of("\r\n") != std::string_view::npos ||
           holdsCommentStart(name, false);
}

/// The line's text. The name of a called method is only shown, never read: it is left out where it would misread.
std::string lineText(const CommandLine& line, const ClassRef& owner, const ItemScope& scope) {
    std::string text(asText(line.renderText(owner, scope, true).bytes()));
    // Commands whose layout has neither a class kind nor a method name return before the lookup of
    // a called method.
    const CommandLayout layout = getCommandLayout(line.command());
    if (!layout.has(layout_position::kClassKind) && !layout.has(layout_position::kMethodName)) return text;
    if (const std::optional<std::string> method = namedMethodOf(line, owner, scope);
        method && shownNameMisreads(*method)) {
        // Only the last match is removed, as the same characters may stand earlier in the line as
        // real text. If there is no match, the text stays as it is.
        const std::string shown = " {" + *method + "}";
        if (const size_t place = text.rfind(shown); place != std::string::npos) text.erase(place, shown.size());
    }
    return text;
}

/// A declaration line for variable n of a list, with its type and initial value.
std::string declarationText(CommandNumber command, int32_t group, const DefinitionList& variables, int n,
                            const ClassRef& owner, const ItemScope& scope) {
    // n counts from 1. The initial value is the list's extra parameter for the variable; if it has
    // no tokens, the line gets no parameter and declares the variable alone.
    EditableCommandLine line(command);
    line.setValue(ItemRef(scope, group, static_cast<int16_t>(n)));
    const Calculation initial = variables.getExtraParameter(n);
    if (!initial.tokens.empty()) line.setParameterBytes(0, {static_cast<uint8_t>(initial.kind), initial.tokens});
    return lineText(line, owner, scope);
}

// An empty line gets no indentation. The parser takes it as a blank line of the open block all the
// same, since blank lines are recognised before indentation is looked at.
void appendLine(std::string& out, int indent, std::string_view text) {
    if (!text.empty()) out.append(static_cast<size_t>(indent), ' ').append(text);
    out += '\n';
}

/// Writes the method's text; a method that cannot be read is left out, and told.
void dumpMethod(std::string& out, Library& library, const Library::ListedClass& owner, MethodList& methods, int index,
                std::vector<std::string>* unreadable) {
    const ClassNumber number = owner.number;
    methods.selectRow(index);
    const std::string name = methods.getRowNameText();
    // Skips rows with neither a name nor code beyond the reserved bytes; a row with just a name is
    // still written. Skipped rows leave gaps in the indexes, so the other methods return to their
    // own rows when the text is built.
    if (name.empty() && methods.codeBytes().size() <= method_code::kReservedBytes) return;
    const int32_t methodNumber = methods.methodNumber();
    MethodEditBuffer code;
    // Loading comes before the first output, so a method that fails leaves no header without a
    // body behind.
    if (const MethodError error = code.load(methods.codeBytes()); error != MethodError::None) {
        if (unreadable) {
            unreadable->push_back(
                fmt::format("class {}, method {}: error {}", owner.name.view(), index, static_cast<int>(error)));
        }
        return;
    }
    // Padding an empty string to kLevel gives the four spaces at which the parser expects a part
    // of a class.
    out += fmt::format("{:{}}{} {} {}", "", kLevel, kMethodHeader, index, methodNumber);
    if (!name.empty()) out += fmt::format(" {}", writtenText(name));
    out += '\n';
    const DefinitionList locals = methods.localVariables();
    MethodScope scope(&library, number, methodNumber);
    scope.setLocalVariables(locals);
    code.recomputeIndentation();
    EditableCommandLine line;
    // One place more than there are locals, because they are numbered from 1; place 0 stays
    // unused.
    std::vector<bool> declared(static_cast<size_t>(locals.count()) + 1, false);
    for (int n = 1; n <= code.lastLine(); ++n) {
        code.loadLine(n, line);
        if (line.command() == kDeclareLocal || line.command() == kDeclareParameter) {
            const ItemRef local = line.getValue(scope.itemScope());
            const bool ofLocals = local.groupCode() == item_group::kLocalVariables;
            const bool defined = local.itemNumber() >= 1 && local.itemNumber() <= locals.count() &&
                                 !locals.isUnnamed(local.itemNumber());
            // The range test in defined also keeps this index inside the vector. Locals left
            // unmarked here are declared after the loop.
            if (ofLocals && defined) declared[static_cast<size_t>(local.itemNumber())] = true;
            // A declaration whose variable was removed declares none, and is written as one that names none.
            if (ofLocals && !defined) line = EditableCommandLine(line.command());
        }
        // Two levels put the line inside the method's block, and each depth of nesting adds 4: a
        // line nested once starts after 8 + 4 = 12 columns, of which the parser strips 8.
        appendLine(out, 2 * kLevel + kBlockIndent * code.indentation(n),
                   lineText(line, {&library, number}, scope.itemScope()));
    }
    // A local variable that the method keeps without a line declaring it is written as one, after the others.
    for (int n = 1; n <= locals.count(); ++n)
        if (!declared[static_cast<size_t>(n)] && !locals.isUnnamed(n))
            appendLine(out, 2 * kLevel,
                       declarationText(kDeclareLocal, item_group::kLocalVariables, locals, n, {&library, number},
                                       scope.itemScope()));
}

// Writes the header, then the marks and texts that any kind can have, then what belongs to the
// kind. File classes and system tables leave before the method list is opened, search classes
// after their methods.
void dumpClass(std::string& out, Library& library, const Library::ListedClass& listed,
               std::vector<std::string>* unreadable) {
    out += fmt::format("{} {} {}\n", kClassHeader, static_cast<int>(listed.kind), writtenText(listed.name.view()));
    // Locking a class sets the flag that hides it: the library keeps no other mark of the lock.
    const int32_t flags = library.classFlags(listed.number);
    if ((flags & class_flag::kHidden) != 0) out += fmt::format("{:{}}{}\n", "", kLevel, kLockedHeader);
    if ((flags & class_flag::kAlwaysListed) != 0) out += fmt::format("{:{}}{}\n", "", kLevel, kListedHeader);
    if (const CountedString description = library.classDescription(listed.number); !description.view().empty())
        out += fmt::format("{:{}}{} {}\n", "", kLevel, kDescriptionHeader, writtenText(description.view()));
    const Value note = library.directoryField(listed.number, class_field::kFirstSpare);
    if (const CountedString text = note.toText(); !text.view().empty())
        out += fmt::format("{:{}}{} {}\n", "", kLevel, kNoteHeader, writtenText(text.view()));
    if (listed.kind == LibraryClassKind::File) return dumpFields(out, library, listed.number, kLevel);
    if (listed.kind == LibraryClassKind::SystemTable) return dumpSystemTable(out, library, listed.number, kLevel);
    MethodList methods(library, listed.number);
    const DefinitionList variables = methods.classVariables();
    const ItemScope scope = makeScopeRef(&library, listed.number);
    // The header is written only if variables follow. They stand at two levels, the indent with
    // which readClassPart opens this block.
    if (variables.count() > 0) out += fmt::format("{:{}}{}\n", "", kLevel, kVariablesHeader);
    for (int n = 1; n <= variables.count(); ++n) {
        appendLine(out, 2 * kLevel,
                   declarationText(kDeclareClassVariable, item_group::kClassVariables, variables, n,
                                   {&library, listed.number}, scope));
    }
    for (int index = 0; index < methods.rowCount(); ++index)
        dumpMethod(out, library, listed, methods, index, unreadable);
    if (listed.kind == LibraryClassKind::RowTable) return dumpSearchClass(out, library, listed.number, kLevel);
    if (listed.kind == LibraryClassKind::Report) {
        dumpExportFormat(out, library, listed.number, kLevel);
        dumpMargins(out, library, listed.number, kLevel);
        dumpMainFile(out, library, listed.number, kLevel);
        dumpSortFields(out, library, listed.number, kLevel);
    }
    // The conditions from here on mirror the kind tests in readClassPart: a part written for a
    // kind that is refused there would make the whole text fail to parse.
    if (listed.kind != LibraryClassKind::Menu) dumpItems(out, library, listed.number, listed.kind, kLevel);
    if (listed.kind == LibraryClassKind::Window) dumpBars(out, library, listed.number, kLevel);
    if (listed.kind == LibraryClassKind::Window) dumpBounds(out, library, listed.number, kLevel);
    if (listed.kind == LibraryClassKind::Window) dumpMenus(out, library, listed.number, kLevel);
    if (listed.kind == LibraryClassKind::Window) dumpStatusBar(out, library, listed.number, kLevel);
    if (listed.kind != LibraryClassKind::Report) dumpToolbar(out, library, listed.number, kLevel);
}

}  // namespace

// Takes the first word off and leaves the text at the start of the next, so calls can follow one
// another: "3 7 Total" gives "3" and leaves "7 Total". Only spaces end a word. With nothing left
// it gives an empty word.
std::string_view takeWord(std::string_view& text) {
    text = withoutSpaces(text, true, false);
    const size_t end = std::min(text.find(' '), text.size());
    const std::string_view word = text.substr(0, end);
    text = withoutSpaces(text.substr(end), true, false);
    return word;
}

// Checks the form of the text alone; problems that need a library, such as method text that does
// not compile, come up in build.
Problem parse(std::string_view text, LibraryEntry& entry) {
    return Parser(entry).parse(text);
}

// Expects an entry that parse filled without a problem. Library variables, file classes, other
// classes, links and flags follow in that order, and the first problem skips the rest. Classes
// made up to then are not removed here.
Problem build(Library& library, const LibraryEntry& entry) {
    // Method texts and names are read as the engine reads them, also where the process has not installed its
    // services yet.
    const MethodEngineServices engine(library.client());
    // The library variables are compiled for their declarations alone: no method is stored, and
    // the temporary class is forgotten whether or not compiling succeeded.
    DefinitionList none;
    ClassRef compiled;
    Problem problem = entry.variables.text.empty() ? Problem() : compileBlock(library, entry.variables, none, compiled);
    if (compiled.library) library.forgetClass(compiled.number);
    // File classes first: the windows and reports of the text name their fields wherever they stand in it.
    for (const bool fileClasses : {true, false}) {
        // Each pass goes through the entries and takes those on its side, so the text's order
        // holds within a pass. After a problem in the first pass, the second stops at its first
        // entry.
        for (const ClassEntry& classEntry : entry.classes) {
            if (problem) break;
            if ((classEntry.kind == LibraryClassKind::File) == fileClasses) problem = buildClass(library, classEntry);
        }
    }
    // Runs once the classes of the text exist, so the order in which file classes stand there does
    // not matter to it.
    if (!problem) problem = linkFileClasses(library, entry);
    return problem ? problem : setClassFlags(library, entry);
}

// A method that cannot be read or a class of a kind the text cannot hold is left out and named in
// unreadable. With a null pointer it is left out silently, so a caller that needs a full copy has
// to pass a list and look at it.
std::string dump(Library& library, std::vector<std::string>* unreadable) {
    std::string out;
    // The data names of fields can name the fields of file classes.
    registerFileClasses(library);
    const DefinitionList variables = readLibraryVariables(library);
    const ItemScope scope{&library};
    if (variables.count() > 0) out += fmt::format("{}\n", kLibraryHeader);
    for (int n = 1; n <= variables.count(); ++n) {
        appendLine(
            out, kLevel,
            declarationText(kDeclareLibraryVariable, item_group::kLibraryVariables, variables, n, {&library}, scope));
    }
    // Hidden classes too: a locked class is one.
    const ClassFilter every{.includeAll = true};
    // The walk goes on from the number of the class just seen and ends when nextClass finds no
    // further one.
    for (auto listed = library.nextClass(0, every); listed; listed = library.nextClass(listed->number, every)) {
        // The system table of the library variables is written as their declarations above.
        const bool ofLibraryVariables =
            listed->kind == LibraryClassKind::SystemTable && listed->name.view() == kLibraryVariablesClass;
        // These are passed over without an entry in unreadable, unlike the other kinds that the
        // text cannot hold.
        if (ofLibraryVariables || listed->kind == LibraryClassKind::Header) continue;
        if (std::ranges::find(kKinds, listed->kind) != std::end(kKinds)) {
            dumpClass(out, library, *listed, unreadable);
        } else if (unreadable) {
            unreadable->push_back(fmt::format("class {}: the text holds no class of kind {}", listed->name.view(),
                                              static_cast<int>(listed->kind)));
        }
    }
    return out;
}

}  // namespace pardo::library_text
