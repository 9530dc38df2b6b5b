/*
 * Reads, builds and writes out the parts of a library's text that belong to search classes and to
 * the blocks of system tables. For a search class, `readSearchClassLine` first collects the header
 * lines in the `ClassEntry`; `buildSearchClass` later resolves the names and fills a
 * `RowTableSource`, and `dumpSearchClass` writes the same lines back from such a table. The line
 * readers and `searchLineText` therefore have to agree on words and their order. A system table's
 * block takes a shorter path, as hexadecimal digits to and from one cell of the class's data.
 */
#include "runtime/programs/pardolib/LibraryTextTables.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>

#include "runtime/datafiles/search/CalculationText.h"
#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/foundation/text/LetterCase.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/library/classes/ClassData.h"
#include "runtime/library/classes/ClassDataUse.h"
#include "runtime/methods/scope/RowTableSource.h"
#include "runtime/programs/pardolib/LibraryTextItems.h"
#include "runtime/programs/pardolib/LibraryTextQuoting.h"

namespace pardo::library_text {
namespace {

constexpr std::string_view kSettingsHeader = "settings";
constexpr std::string_view kFileHeader = "file";
/// Which editor the lines are for: the line editor's lines or search terms.
constexpr std::string_view kFormHeader = "form";
constexpr std::string_view kLineForm = "lines";
constexpr std::string_view kTermForm = "terms";
constexpr std::string_view kNameWord = "name";
constexpr std::string_view kSortWord = "sort";
constexpr std::string_view kFlagsWord = "flags";
constexpr std::string_view kLevelWord = "level";
/// Takes the rest of the line: the two texts, with a bar between them.
constexpr std::string_view kTextsWord = "texts";
constexpr char kTextSeparator = '|';
constexpr char kBlockLineEnd = '\r';
/// Bytes of a system table's block on a line of the text.
constexpr size_t kBytesPerLine = 32;

/// The two flags of a search line that the text writes as one number.
constexpr int32_t kFlag0 = 1;
constexpr int32_t kFlag1 = 2;

// The number that makes up the whole word; none for an empty word, for trailing characters as in
// `12a`, and for a value that does not fit the type, such as 3000000000 read as `int32_t`.
template <class Number>
std::optional<Number> numberIn(std::string_view word) {
    Number value{};
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (word.empty() || error != std::errc() || end != word.data() + word.size()) return std::nullopt;
    return value;
}

/// A text without a `form` line is read as the line editor's when a line is of a kind, or carries something, that only
/// the line editor's lines have: a search term of kind 2 names no field, and a term's bracket has no level.
bool looksLikeLineForm(const SearchEntry& search) {
    // One telling line decides for the whole class. A level of 0 tells nothing, as `level 0` and a
    // line without a level count alike here.
    return std::ranges::any_of(search.lines, [](const SearchLineEntry& line) {
        return line.kind == row_line::kField || line.kind == row_line::kComment || line.sort != 0 || line.flags != 0 ||
               !line.text4.empty() || !line.text5.empty() || (line.kind == row_line::kText && !line.name.empty()) ||
               line.level.value_or(0) != 0;
    });
}

/// The line editor's lines of kinds 1 and 2 keep their selection as a tokenised calculation.
bool hasSelection(int32_t kind) {
    return kind == row_line::kField || kind == row_line::kText;
}

// The kinds form two separate ranges, both ends included; a number between them is refused when
// the line is read, before a row is made for it.
bool isLineKind(int32_t kind) {
    return (kind >= row_line::kEmpty && kind <= row_line::kOr) ||
           (kind >= row_line::kFirstCalculation && kind <= row_line::kLastCalculation);
}

// Like the other line readers, returns an empty string when the line was accepted and a message
// when it was not. Any number but 0 turns a flag on; `dumpSearchClass` writes it back as 1.
std::optional<std::string> readSettings(SearchEntry& search, std::string_view rest) {
    const auto first = numberIn<int>(takeWord(rest));
    const auto second = numberIn<int>(takeWord(rest));
    const auto number = numberIn<double>(takeWord(rest));
    if (!first || !second || !number || !rest.empty()) return "Expected \"settings FIRST SECOND NUMBER\".";
    search.settings = SearchEntry::Settings{*first != 0, *second != 0, *number};
    return std::string();
}

std::optional<std::string> readForm(SearchEntry& search, std::string_view rest) {
    const std::string_view form = takeWord(rest);
    if ((form != kLineForm && form != kTermForm) || !rest.empty()) return "Expected \"form lines\" or \"form terms\".";
    search.lineForm = form == kLineForm;
    return std::string();
}

std::optional<std::string> readLine(SearchEntry& search, std::string_view rest) {
    SearchLineEntry line;
    const auto kind = numberIn<int32_t>(takeWord(rest));
    if (!kind || !isLineKind(*kind)) return "Expected \"line KIND\" with the kind of a search line.";
    line.kind = *kind;
    // The words may come in any order, and a repeated one replaces the earlier value, but `texts`
    // ends the line because it takes all that is left.
    while (!rest.empty()) {
        const std::string_view word = takeWord(rest);
        if (word == kTextsWord) {
            // With at most two texts, only the first bar outside a leading quoted text divides
            // them: `a | b | c` gives `a` and `b | c`. Without a bar, `text5` stays empty.
            const std::vector<std::string_view> texts = splitTexts(rest, kTextSeparator, 2);
            line.text4 = readText(texts.front());
            if (texts.size() > 1) line.text5 = readText(texts.back());
            break;
        }
        const std::string_view value = takeWord(rest);
        if (word == kNameWord && !value.empty()) {
            line.name = value;
            continue;
        }
        const auto number = numberIn<int32_t>(value);
        if (!number) return fmt::format("The line's \"{}\" needs a number.", word);
        if (word == kSortWord)
            line.sort = *number;
        else if (word == kFlagsWord)
            line.flags = *number;
        else if (word == kLevelWord)
            line.level = *number;
        else
            return fmt::format("A search line has no \"{}\".", word);
    }
    search.lines.push_back(std::move(line));
    return std::string();
}

// Places an error of the content in the text: `error.start` counts from 0 within the content and
// columns count from 1, so an indent of 8 and a start of 3 give column 12. An error code without a
// resource text is reported by its number.
Problem contentProblem(const SearchLineEntry& entry, const Notation::TextError& error) {
    const auto code = static_cast<int32_t>(error.code);
    const std::string_view why = resourceText(TextId{code});
    return {entry.content.firstLine, entry.content.indent + static_cast<int>(error.start) + 1,
            why.empty() ? fmt::format("The line's content cannot be stored (error {}).", code) : std::string(why)};
}

/// The selection of a line editor's line, stored as the editor stores it: the kind byte, then the tokens.
Problem storeSelection(RowTableSource& table, const SearchLineEntry& entry, std::string_view content) {
    MemHandle tokens;
    // The text is tokenised in the scope of the class that owns the table. On an error the
    // function returns before `setBinary`, so the row keeps what `writeRow` gave it, which the
    // fallback in `buildLine` builds on.
    const Notation::TextError error =
        calculationText().tokenizeText(table.classScope(), CalculationKind::Tokens, content, tokens);
    if (error.code != ErrorCode::None) return contentProblem(entry, error);
    std::vector<uint8_t> stored{static_cast<uint8_t>(CalculationKind::Tokens)};
    const Bytes body = tokens.bytes();
    stored.insert(stored.end(), body.begin(), body.end());
    table.setBinary(stored);
    return {};
}

/// The selection of a line editor's line as text; a library written before selections were tokenised holds it as
/// text.
std::string selectionText(RowTableSource& table) {
    // The stored kind decides how the bytes are read: tokens are turned back into text, bytes
    // without a kind are taken as the text itself, and in the remaining cases the row's own text
    // is used.
    const Calculation selection = table.calculation();
    if (selection.kind == CalculationKind::Tokens)
        return std::string(calculationText().detokenizeText(table.classScope(), selection).text());
    if (selection.kind == CalculationKind::None && !selection.tokens.empty())
        return std::string(selection.tokens.begin(), selection.tokens.end());
    return table.readRow().text;
}

/// `lineForm` says whether the lines are the line editor's; `stated`, whether the text said so.
/// The line below a search line, without the blank lines that follow it; none where more lines follow it.
std::optional<std::string_view> contentLine(const SearchLineEntry& entry) {
    // Line ends are dropped at the end only: `a\r\r` gives `a`, but `a\rb` gives none, and so does
    // `\ra` with its blank line in front. Missing content gives an empty view, which is no error.
    std::string_view content = entry.content.text;
    while (content.ends_with(kBlockLineEnd)) content.remove_suffix(1);
    if (content.find(kBlockLineEnd) != std::string_view::npos) return std::nullopt;
    return content;
}

// Adds one search line to the table as a new row. The row is inserted and its record written
// first; the selection, sort position, flags, level and two further texts follow through calls
// that name no row and so depend on the current one.
Problem buildLine(RowTableSource& table, const SearchLineEntry& entry, bool lineForm, bool stated) {
    const std::optional<std::string_view> content = contentLine(entry);
    if (!content)
        return {entry.content.firstLine + 1, entry.content.indent + 1,
                "A search line has one line below it: its pattern, calculation or comment."};
    table.setCurrentRow(RowTableSource::kNoLine);
    table.insertRow(entry.kind);
    RowRecord record = initRowRecord();
    record.kind = entry.kind;
    if (!entry.name.empty()) {
        // The name is looked up only now, in the scope of the class being built; reading the line
        // merely kept it as text.
        const auto named = itemNames().resolveItemName(table.classScope(), entry.name);
        if (!named) return {entry.line, 1, fmt::format("The name {} names no item.", entry.name)};
        record.name = *named;
    }
    // When a selection is to be stored, the record is written with its text empty and
    // `storeSelection` supplies the content afterwards. Lines of other kinds, search terms and
    // empty contents keep plain text.
    const bool selection = lineForm && hasSelection(entry.kind) && !content->empty();
    if (!selection) record.text = *content;
    if (const Notation::TextError error = table.writeRow(record); error.code != ErrorCode::None)
        return contentProblem(entry, error);
    if (selection)
        if (Problem problem = storeSelection(table, entry, *content)) {
            // A text that does not say its form was written before selections were calculations: a pattern that is
            // none is kept as the text it was.
            if (stated) return problem;
            record.text = *content;
            (void)table.writeRow(record);
        }
    if (entry.sort != 0) table.setSortPosition(entry.sort);
    // The number is the sum of the flags: 1 sets the first, 2 the second and 3 both.
    // `searchLineText` puts it together the same way.
    if (entry.flags & kFlag0) table.setFlagBit0(true);
    if (entry.flags & kFlag1) table.setFlagBit1(true);
    // Tests whether a level was given, not whether it is 0, so a written `level 0` is set too.
    if (entry.level) table.setLevel(*entry.level, true);
    if (!entry.text4.empty()) table.setText4(entry.text4);
    if (!entry.text5.empty()) table.setText5(entry.text5);
    return {};
}

// Describes the table's current row, so the caller selects it with `setCurrentRow` first. `texts`
// has to stay last, since `readLine` gives it the rest of the line.
std::string searchLineText(RowTableSource& table) {
    const RowRecord record = table.readRow();
    std::string line = fmt::format("{} {}", kSearchLineHeader, record.kind);
    if (!record.name.isEmpty()) line += fmt::format(" {} {}", kNameWord, writtenName(table.classScope(), record.name));
    if (const int32_t sort = table.sortPosition(); sort != 0) line += fmt::format(" {} {}", kSortWord, sort);
    const int32_t flags = (table.isFlagBit0Set() ? kFlag0 : 0) | (table.isFlagBit1Set() ? kFlag1 : 0);
    if (flags != 0) line += fmt::format(" {} {}", kFlagsWord, flags);
    // A connector's level is written even when it is 0; other lines get none.
    if (table.isConnector()) line += fmt::format(" {} {}", kLevelWord, table.level());
    const std::string text4 = table.text4(), text5 = table.text5();
    // Only the first text is quoted for a bar in it. The second takes the rest of the line when
    // read, so `a` and `b|c` are written as `a | b|c` and come back unchanged.
    if (!text4.empty() || !text5.empty())
        line += fmt::format(" {} {} {} {}", kTextsWord, writtenText(text4, kTextSeparator), kTextSeparator,
                            writtenText(text5));
    return line;
}

std::optional<uint8_t> hexDigit(char c) {
    constexpr int kTen = 10;
    if (c >= '0' && c <= '9') return static_cast<uint8_t>(c - '0');
    if (c >= 'A' && c <= 'F') return static_cast<uint8_t>(c - 'A' + kTen);
    if (c >= 'a' && c <= 'f') return static_cast<uint8_t>(c - 'a' + kTen);
    return std::nullopt;
}

}  // namespace

// Has three outcomes: none when the line is not one of a search class, an empty string when it was
// taken into `owner`, and otherwise the message that refuses it. Callers must not take the empty
// string for none.
std::optional<std::string> readSearchClassLine(ClassEntry& owner, std::string_view header) {
    std::string_view rest = header;
    const std::string_view word = takeWord(rest);
    if (word == kSettingsHeader) return readSettings(owner.search, rest);
    // The name is the whole rest of the line, so it may hold blanks without quotes. A bare `file`
    // falls through and counts as an unknown line.
    if (word == kFileHeader && !rest.empty()) {
        owner.search.files.push_back(readText(rest));
        return std::string();
    }
    if (word == kFormHeader) return readForm(owner.search, rest);
    if (word == kSearchLineHeader) return readLine(owner.search, rest);
    return std::nullopt;
}

// Fills the table in a fixed order: settings, listed file classes, lines, then the form flag and
// the notice to the owner. The first problem ends the work, so those last two steps are reached
// only when every line was stored.
Problem buildSearchClass(Library& library, ClassNumber number, const ClassEntry& entry) {
    RowTableSource table(library, number);
    if (const auto& settings = entry.search.settings)
        table.writeSettings({.first = settings->first, .second = settings->second, .number = settings->number});
    for (const std::string& name : entry.search.files) {
        // A class of the right name but another kind is refused as well, since only file classes
        // can be listed.
        const auto file = library.findClass(name, {});
        if (!file || file->kind != LibraryClassKind::File)
            return {entry.search.filesLine, 1, fmt::format("There is no file class {} to list.", name)};
        table.addListedName(static_cast<int32_t>(file->number));
    }
    const bool lineForm = entry.search.lineForm.value_or(looksLikeLineForm(entry.search));
    for (const SearchLineEntry& line : entry.search.lines)
        if (Problem problem = buildLine(table, line, lineForm, entry.search.lineForm.has_value())) return problem;
    // Listing a file class or storing a selection marks the lines as the line editor's: the form says.
    table.setSettingsFlag(lineForm);
    table.notifyOwner(true);
    return {};
}

void dumpSearchClass(std::string& out, Library& library, ClassNumber number, int indent) {
    RowTableSource table(library, number);
    // Pads an empty string to the wanted width: with an indent of 4, level 1 starts after 4 blanks
    // and level 2, used for a line's content, after 8.
    const auto put = [&](int level, std::string_view line) {
        out += fmt::format("{:{}}{}\n", "", indent * level, line);
    };
    const RowTableSettings settings = table.readSettings();
    put(1,
        fmt::format("{} {} {} {}", kSettingsHeader, settings.first ? 1 : 0, settings.second ? 1 : 0, settings.number));
    const bool lineForm = table.settingsFlag();
    // Written for both forms, so reading the text back does not have to guess the form from the
    // lines.
    put(1, fmt::format("{} {}", kFormHeader, lineForm ? kLineForm : kTermForm));
    int index = 0;
    for (int32_t group = 0; table.nextListedGroup(index, group);)
        put(1,
            fmt::format("{} {}", kFileHeader, writtenText(library.className(static_cast<ClassNumber>(group)).view())));
    const int count = table.lastUsedRow(false);
    // Rows count from 1, and each must be made current before `searchLineText` and the content are
    // read from it.
    for (int line = 1; line <= count; ++line) {
        table.setCurrentRow(line);
        put(1, searchLineText(table));
        const std::string content =
            lineForm && hasSelection(table.kind()) ? selectionText(table) : table.readRow().text;
        // Empty content gets no line of its own; `buildLine` treats a search line with nothing
        // below it as one with empty content.
        if (!content.empty()) put(2, content);
    }
}

// An entry without a block leaves the stored one untouched. All digits are checked before the
// class data is opened, so a malformed block changes nothing.
Problem buildSystemTable(Library& library, ClassNumber number, const ClassEntry& entry) {
    if (!entry.tableBlock) return {};
    std::vector<uint8_t> bytes;
    const TextBlock& block = *entry.tableBlock;
    int line = block.firstLine;
    std::optional<uint8_t> high;
    for (size_t at = 0; at < block.text.size(); ++at) {
        const char c = block.text[at];
        // Counted before the line end is skipped, so that a problem names the line its digit
        // stands on.
        if (c == kBlockLineEnd) ++line;
        if (c == kBlockLineEnd || c == ' ') continue;
        const std::optional<uint8_t> digit = hexDigit(c);
        if (!digit) return {line, block.indent + 1, "A system table's block is written in hexadecimal digits."};
        // Two digits make a byte, the high one first: `4` then `1` gives 0x41. The waiting digit
        // survives blanks and line ends, so a byte may even be split across two lines.
        if (high) {
            bytes.push_back(static_cast<uint8_t>(*high << 4 | *digit));
            high.reset();
        } else {
            high = digit;
        }
    }
    if (high) return {line, block.indent + 1, "A byte of the block lacks its second digit."};
    {
        // Held in a block of its own, so that this use of the class data has ended before
        // `writeClassData` is called.
        const ClassDataUse data(library, number);
        if (data.error() != DataFileError::None) return {entry.line, 1, "The system table cannot be read."};
        data.row().setCell(root_column::kItemBlock, Value::ofBinary(bytes));
        // Marks the class data as changed after the cell is set and before the write below.
        library.markClassDataChanged(number, true);
    }
    if (library.writeClassData(number, std::nullopt) != DataFileError::None)
        return {entry.line, 1, "The system table cannot be written."};
    return {};
}

// Writes nothing, not even the header, when the data cannot be read or the block is empty.
void dumpSystemTable(std::string& out, Library& library, ClassNumber number, int indent) {
    const ClassDataUse data(library, number);
    if (data.error() != DataFileError::None) return;
    const Value block = data.row().copyOfCell(root_column::kItemBlock);
    const Bytes bytes = block.bytes();
    if (bytes.empty()) return;
    out += fmt::format("{:{}}{}\n", "", indent, kTableBlockHeader);
    // A block of 70 bytes gives lines of 32, 32 and 6 bytes; the inner loop's `std::min` stops the
    // last line at the end of the block.
    for (size_t at = 0; at < bytes.size(); at += kBytesPerLine) {
        out.append(static_cast<size_t>(2 * indent), ' ');
        for (size_t i = at; i < std::min(bytes.size(), at + kBytesPerLine); ++i) out += fmt::format("{:02X}", bytes[i]);
        out += '\n';
    }
}

}  // namespace pardo::library_text
