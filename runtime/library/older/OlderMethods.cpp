// The methods and class variables of older windows and row tables, and the older forms of parameters and item
// references that every older record shares.

#include <algorithm>
#include <optional>
#include <string>

#include "runtime/foundation/items/ItemRef.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/foundation/values/DataType.h"
#include "runtime/library/older/OlderAreas.h"
#include "runtime/library/older/OlderConversion.h"
#include "runtime/library/older/OlderRecordBlock.h"
#include "runtime/methods/calculation/FieldListWords.h"
#include "runtime/methods/calculation/ParameterKind.h"
#include "runtime/methods/code/CommandLayout.h"
#include "runtime/methods/code/CommandLine.h"
#include "runtime/methods/code/MethodCode.h"
#include "runtime/methods/scope/MethodList.h"

namespace pardo {
namespace {

using namespace older;

/// An older method line: a command word, an item word, a counted parameter.
namespace older_line {
// Two words and the length byte, which makes 5 the shortest line.
constexpr size_t kHead = 5;
constexpr size_t kItemWord = 2;
constexpr size_t kParameterLength = 4;
// The command word holds the command in bits 0 to 8, the parameter kind in bits 9 and 10 and the
// options in bits 11 to 14. 0x0A91 is command 145 with kind 1 and option 1.
constexpr uint16_t kCommandMask = 0x1FF;
constexpr int kKindShift = 9;
constexpr uint16_t kKindMask = 0x3;
constexpr int kOptionShift = 11;
constexpr int kOptions = 4;
/// The parameter is a second item word.
constexpr uint8_t kSecondItem = 2;
/// The parameter is an older calculation text, or names its kind in its first byte.
constexpr uint8_t kCalculationText = 3;
}  // namespace older_line

/// The stored parameter kinds of the older lines that are texts of calculations and lists.
constexpr uint8_t kOlderFieldList = kindByte(ParameterKind::FieldList);
constexpr uint8_t kOlderWordList = kindByte(ParameterKind::WordFieldList);

/// The older code of a method: local variables behind a mark, then the lines.
namespace older_code {
// The offset stored here counts from the start of the method's code, not of the record.
constexpr size_t kFirstLineOffset = 2;
constexpr size_t kLocals = 4;
// Without local variables the lines follow directly behind the one mark byte.
constexpr size_t kPlainFirstLine = 1;
}  // namespace older_code

/// The commands whose lines the conversion rewrites.
namespace command {
constexpr CommandNumber kComment = 145;
constexpr CommandNumber kHeading = 147;
constexpr CommandNumber kGuard = 22;
constexpr CommandNumber kEndGuard = 27;
constexpr CommandNumber kSetsOption2[] = {72, 184};
constexpr CommandNumber kPathPrefix[] = {40, 76};
constexpr CommandNumber kWholePath[] = {79, 181, 248};
constexpr CommandNumber kWholePathCalculation = 180;
constexpr CommandNumber kFolderPart[] = {244, 245, 280, 281, 282, 283};
constexpr CommandNumber kCountsFromOne = 392;
}  // namespace command

/// The folder that older paths begin with, and the one that takes its place.
constexpr TextId kOlderFolder{19017};
constexpr TextId kNewFolder{19018};
/// The comment in front of a guarded method, and its guard: a calculation of one item, the system's item 73.
constexpr TextId kGuardComment{511};
constexpr uint8_t kGuardCalculation[] = {128 + item_group::kSystem, 73};

constexpr int kOptionForFolders = 2;
// Parameters 1 to 8 become the system's items 231 to 238.
constexpr int kFirstParameterItem = 230;
constexpr int kLastParameterGroup = 8;
/// Items of these kinds own guarded methods.
constexpr uint8_t kGuardedKinds[] = {3, 4};
// Offsets within an item of the window's record, and below them the size of an item and the
// header's offset of the count.
constexpr size_t kWindowItemKind = 10;
constexpr size_t kWindowItemSize = 22;
constexpr size_t kWindowItemCount = 24;

template <class Table>
bool contains(const Table& table, CommandNumber value) {
    return std::ranges::find(table, value) != std::end(table);
}

// Compares lengths first. The casts are needed because tolower is undefined for negative values,
// which a plain char above 127 may have.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::ranges::equal(a, b, [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

/// Whether the command's line works on an item, so that an older parameter number names the method's parameter.
bool takesItem(CommandNumber command) {
    return getCommandLayout(command).has(layout_position::kValue);
}

/// A kind named by the first byte of an older calculation parameter.
bool isNamedKind(uint8_t kind) {
    // Kinds 3 to 11 and 60 to 63; any other first byte belongs to the calculation text itself.
    constexpr uint8_t kFirst = 3, kLast = 11, kFirstList = 60, kLastList = 63;
    return (kind >= kFirst && kind <= kLast) || (kind >= kFirstList && kind <= kLastList);
}

/// The calculation texts of older parameters: pieces between commas that name items by a sign and two bytes.
class CalculationTextConverter {
public:
    // Keeps a view of the text and a reference to the scope, so both must outlive the converter.
    // One converter serves one run, which moves its output out.
    CalculationTextConverter(Bytes text, const ItemScope& scope) : m_text(text), m_scope(scope) {}

    // Each pass takes one piece and the comma behind it, so even an empty piece moves forward.
    // Text pieces are collected and written as one token when an item or a name interrupts them:
    // "1,2," before an item gives the single text "1,2". The last flush writes what is still
    // waiting at the end.
    std::vector<uint8_t> run() {
        while (m_at < m_text.size()) {
            piece();
            if (m_at < m_text.size() && m_text[m_at] == kSeparator) ++m_at;
        }
        flush();
        return std::move(m_out);
    }

private:
    static constexpr uint8_t kSeparator = ',';
    static constexpr uint8_t kNameMark = '*';
    static constexpr uint8_t kItemMark = '+';
    static constexpr uint8_t kRangeMark = '-';
    static constexpr uint8_t kNumberMark = '/';
    static constexpr uint8_t kTextToken = kindByte(ParameterKind::FieldListElement);
    static constexpr uint8_t kLongText = 0x80;
    static constexpr uint8_t kGroupBits = 0x7F;
    static constexpr int kLargestNumber = 9999;
    static constexpr size_t kMaxName = 255;

    void piece() {
        const uint8_t lead = m_text[m_at];
        // A sign counts as an item or range only with two bytes behind it. At the very end of the
        // text it is treated as ordinary text, so reference() never reads past the end.
        const bool hasItem = m_at + 2 < m_text.size();
        if (lead == kNameMark) return name();
        if (lead == kItemMark && hasItem) return item();
        if (lead == kRangeMark && hasItem) return range();
        const size_t end = pieceEnd(m_at);
        // Restores the comma that run() skipped, but only between two text pieces.
        if (!m_pending.empty()) m_pending.push_back(kSeparator);
        m_pending.insert(m_pending.end(), m_text.begin() + static_cast<ptrdiff_t>(m_at),
                         m_text.begin() + static_cast<ptrdiff_t>(end));
        m_at = end;
    }

    // Gives the end of the text when no further comma follows.
    size_t pieceEnd(size_t from) const {
        const auto end = std::find(m_text.begin() + static_cast<ptrdiff_t>(from), m_text.end(), kSeparator);
        return static_cast<size_t>(end - m_text.begin());
    }

    void name() {
        flush();
        const size_t end = pieceEnd(m_at + 1);
        // The length has to fit one byte. The rest of a longer name is skipped, because m_at moves
        // to the piece's end all the same.
        const size_t length = std::min(end - m_at - 1, kMaxName);
        m_out.push_back(field_list::kGroupByName);
        m_out.push_back(static_cast<uint8_t>(length));
        m_out.insert(m_out.end(), m_text.begin() + static_cast<ptrdiff_t>(m_at + 1),
                     m_text.begin() + static_cast<ptrdiff_t>(m_at + 1 + length));
        m_at = end;
    }

    /// The two bytes behind a sign: a group and an item.
    ItemRef reference() {
        // The two bytes are taken by position and not by searching for a comma, since a group or
        // item number may itself have the value of one.
        const ItemRef item = convertOlderItemRef(m_text[m_at + 1] & kGroupBits, m_text[m_at + 2], m_scope, false);
        m_at += 3;
        return item;
    }

    // Writes the waiting text, then a token for the item, with a number modifier if the rest of
    // the piece has one. Anything else left in the piece is skipped.
    void item() {
        flush();
        const ItemRef item = reference();
        const size_t end = pieceEnd(m_at);
        const std::optional<int> number = modifierNumber(m_at, end);
        if (number) {
            // The number goes out with its high byte first: 300 becomes 1 and 44.
            m_out.push_back(field_list::kNumberModifier);
            m_out.push_back(static_cast<uint8_t>(*number >> 8));
            m_out.push_back(static_cast<uint8_t>(*number));
        } else {
            m_out.push_back(field_list::kPlainItem);
        }
        appendReference(item);
        // Remembered because a range that follows names only its last item and takes its first one
        // from here.
        m_remembered = item;
        m_at = end;
    }

    /// "/" and digits inside the rest of a piece.
    std::optional<int> modifierNumber(size_t from, size_t end) const {
        const auto mark = std::find(m_text.begin() + static_cast<ptrdiff_t>(from),
                                    m_text.begin() + static_cast<ptrdiff_t>(end), kNumberMark);
        size_t at = static_cast<size_t>(mark - m_text.begin()) + 1;
        // Without a mark, the position lies beyond the end, and a mark with no digit behind it
        // counts as no modifier either. "/0" does give a number, which is why the result is
        // optional and not 0 for none.
        if (at > end || at >= end || !std::isdigit(m_text[at])) return std::nullopt;
        int number = 0;
        for (; at < end && std::isdigit(m_text[at]); ++at) {
            const int next = number * 10 + (m_text[at] - '0');
            // Reading stops before the number would pass 9999, so "/12345" gives 1234.
            if (next > kLargestNumber) break;
            number = next;
        }
        return number;
    }

    // Writes a range from the remembered item to the one named here. The remembered item has
    // already been written as a token of its own. If there was none, the range begins with the
    // empty reference.
    void range() {
        // Text collected since the last token is dropped here, not written.
        m_pending.clear();
        const ItemRef last = reference();
        m_out.push_back(field_list::kRange);
        appendReference(m_remembered);
        appendReference(last);
        m_at = pieceEnd(m_at);
    }

    void appendReference(const ItemRef& item) {
        MemHandle tokens;
        // An empty reference has its own fixed token form, so a reader still finds something in
        // its place.
        if (item.isEmpty()) {
            tokens.assign(field_list::kEmptyReference);
        } else {
            (void)item.appendTokens(tokens);
        }
        m_out.insert(m_out.end(), tokens.bytes().begin(), tokens.bytes().end());
    }

    /// The collected text as one text token: the kind and a length byte, or for a long text the kind with the
    /// long mark and two bytes of length, big-endian.
    void flush() {
        // Makes it harmless to call this before every item and name: with nothing waiting, no
        // empty token is written.
        if (m_pending.empty()) return;
        constexpr size_t kShort = 255, kLongest = 0xFFFF;
        // A text beyond 65535 bytes is cut, since two bytes cannot state more. One of 300 bytes
        // gets the marked kind, then 1 and 44.
        const size_t length = std::min(m_pending.size(), kLongest);
        if (length <= kShort) {
            m_out.push_back(kTextToken);
            m_out.push_back(static_cast<uint8_t>(length));
        } else {
            m_out.push_back(kTextToken | kLongText);
            m_out.push_back(static_cast<uint8_t>(length >> 8));
            m_out.push_back(static_cast<uint8_t>(length));
        }
        m_out.insert(m_out.end(), m_pending.begin(), m_pending.begin() + static_cast<ptrdiff_t>(length));
        m_pending.clear();
    }

    Bytes m_text;
    const ItemScope& m_scope;
    size_t m_at = 0;
    // Plain text that is waiting for flush(), with its commas restored.
    std::vector<uint8_t> m_pending;
    std::vector<uint8_t> m_out;
    ItemRef m_remembered;
};

/// One method of the methods area: where its code lies in the record.
struct OlderMethod {
    std::string name;
    uint16_t number = 0;
    size_t code = 0;
    size_t codeLength = 0;

    // A method with a name but no lines is not empty and is still converted.
    bool isEmpty() const { return name.empty() && codeLength == 0; }
};

/// Converts the lines of one older method into a method's code.
class MethodConverter {
public:
    // Holds references only, so record, method and scope must outlive the converter. The count of
    // stored lines and the guard's state carry over between lines, so each method needs a
    // converter of its own.
    MethodConverter(const OlderRecordBlock& record, const OlderMethod& method, const ItemScope& scope, bool guarded)
        : m_record(record), m_method(method), m_scope(scope), m_guarded(guarded) {}

    // Reads the local variables, if any, then line after line, each starting where the one before
    // ended. A line that runs past the method fails the whole method.
    DataFileError run(MethodEditBuffer& code, std::optional<DefinitionList>& locals) {
        size_t at = older_code::kPlainFirstLine;
        if (hasLocals()) {
            at = m_record.u16(m_method.code + older_code::kFirstLineOffset);
            // The first line must lie behind the four bytes of the locals' head and within the
            // method; the variables fill the space between.
            if (at < older_code::kLocals || at > m_method.codeLength) return DataFileError::NotALibrary;
            const size_t start = m_method.code + older_code::kLocals;
            if (const DataFileError error = readOlderVariables(m_record, start, m_method.code + at, locals);
                error != DataFileError::None)
                return error;
        }
        // Ends when the slots are used up or when fewer bytes remain than a line's head needs;
        // such a remainder is ignored.
        for (int read = 0; read < MethodEditBuffer::kSlots && at + older_line::kHead <= m_method.codeLength; ++read) {
            EditableCommandLine line;
            const size_t length = convertLine(m_method.code + at, line);
            if (length == 0) return DataFileError::NotALibrary;
            at += length;
            store(code, line);
        }
        // Goes through store() like any other line, so a guarded method of comments alone, or of
        // no lines at all, still gets its opening guard before this end.
        if (m_guarded) store(code, EditableCommandLine(command::kEndGuard));
        return DataFileError::None;
    }

private:
    // The length is tested first, so that the mark is not read for a method shorter than four
    // bytes.
    bool hasLocals() const { return m_method.codeLength >= older_code::kLocals && m_record.byte(m_method.code) != 0; }

    // Places the guard before the first line that is neither a comment nor a heading. Lines of a
    // comment and a command X thus become the comment, the guard's comment, the guard, X. If that
    // first line is already this guard, no second one is added.
    void store(MethodEditBuffer& code, const EditableCommandLine& line) {
        if (m_guarded && !m_guardPlaced && !isHeadOfGuard(line)) {
            // Set in either case, so the search for the place ends with the first real line.
            m_guardPlaced = true;
            if (!isGuard(line)) {
                EditableCommandLine comment(command::kComment);
                const std::string_view text = resourceText(kGuardComment);
                comment.setParameterBytes(0, {kindByte(ParameterKind::NameText), asBytes(text)});
                append(code, comment);
                EditableCommandLine guard(command::kGuard);
                guard.setParameterBytes(0, {kindByte(ParameterKind::Calculation), kGuardCalculation});
                append(code, guard);
            }
        }
        append(code, line);
    }

    void append(MethodEditBuffer& code, const EditableCommandLine& line) {
        // Lines are numbered from 1. Added guard lines take slots too, so lines beyond the last
        // slot are left out without an error.
        if (m_stored < MethodEditBuffer::kSlots) code.storeLine(++m_stored, line);
    }

    static bool isHeadOfGuard(const CommandLine& line) {
        return line.command() == command::kComment || line.command() == command::kHeading;
    }

    // Both the parameter's kind and its exact bytes must match; the same command with another
    // calculation does not count.
    static bool isGuard(const CommandLine& line) {
        if (line.command() != command::kGuard) return false;
        const Parameter parameter = line.getParameter(0);
        return parameter.kind == kindByte(ParameterKind::Calculation) &&
               std::ranges::equal(parameter.bytes, kGuardCalculation);
    }

    /// The line's length, 0 when it runs past its method.
    size_t convertLine(size_t at, EditableCommandLine& line) {
        using namespace older_line;
        // The command word, item word and length byte are read before the check below, which run()
        // makes possible by asking for a whole head.
        const uint16_t word = m_record.u16(at);
        const auto itemWord = static_cast<int16_t>(m_record.u16(at + kItemWord));
        const size_t length = m_record.byte(at + kParameterLength);
        if (at + kHead + length > m_method.code + m_method.codeLength) return 0;
        const auto commandNumber = static_cast<CommandNumber>(word & kCommandMask);
        // The command must be set first, since the item word's meaning and the later rewriting
        // both depend on it.
        line.setCommand(commandNumber);
        for (int option = 1; option <= kOptions; ++option)
            if (word & (1U << (kOptionShift + option - 1))) line.setOption(option);
        convertItemWord(itemWord, line, false);
        const uint8_t kind = (word >> kKindShift) & kKindMask;
        const Bytes parameter = m_record.bytes().subspan(at + kHead, length);
        // A second item needs its two bytes; a shorter parameter of this kind is handled as
        // ordinary bytes instead.
        if (kind == kSecondItem && length >= 2) {
            convertItemWord(static_cast<int16_t>(m_record.u16(at + kHead)), line, true);
        } else if (length != 0) {
            convertParameter(kind, parameter, line);
        }
        // Comes last because it looks at the finished parameter.
        rewrite(line);
        // At least 5 on success, so 0 is free to report a failure and run() always moves forward.
        return kHead + length;
    }

    // A positive word is an item, with the group in its high byte: 0x0305 is group 3, item 5. A
    // negative word holds a number n as -1 - n, so -4 is 3. The words 0 and -1, and a positive one
    // whose item byte is 0, set nothing.
    void convertItemWord(int16_t word, EditableCommandLine& line, bool second) const {
        constexpr int kByte = 0xFF;
        const auto setItem = [&](const ItemRef& item) { second ? line.setValue2(item) : line.setValue(item); };
        if (word > 0) {
            if ((word & kByte) != 0) setItem(convertOlderItemRef(word >> 8, word & kByte, m_scope, false));
            return;
        }
        const int number = -1 - word;
        if (number < 1) return;
        // For a command that works on items the number names a parameter of the method, so 3
        // becomes the system's item 233; otherwise it stays a number.
        if (takesItem(line.command()))
            setItem(convertOlderItemRef(number, 0, m_scope, true));
        else
            second ? line.setNumber2(number) : line.setNumber(number);
    }

    // The bytes must not be empty, since the first one may name the kind; convertLine calls this
    // only for a length other than 0.
    void convertParameter(uint8_t kind, Bytes bytes, EditableCommandLine& line) const {
        if (kind == older_line::kCalculationText && isNamedKind(bytes[0])) {
            kind = bytes[0];
            // The list kinds lose their leading byte here, because convertOlderParameter passes
            // their bytes straight to the text converter. Where other kinds need it removed, that
            // function does it.
            if (kind == kOlderFieldList || kind == kOlderWordList) bytes = bytes.subspan(1);
        }
        const std::vector<uint8_t> converted = convertOlderParameter(kind, bytes, m_scope);
        line.setParameterBytes(0, {kind, converted});
    }

    /// Paths that began in the older folder begin in the new one, and a few commands changed their options.
    void rewrite(EditableCommandLine& line) const {
        const CommandNumber number = line.command();
        if (contains(command::kSetsOption2, number)) line.setOption(kOptionForFolders);
        if (number == command::kCountsFromOne) line.setNumber(line.evaluateNumberParameter(m_scope) + 1);
        const Parameter parameter = line.getParameter(0);
        // A copy, so the comparisons and the new text do not depend on the line's storage while
        // the line is changed.
        const std::string text(asText(parameter.bytes));
        const std::string_view older = resourceText(kOlderFolder);
        const std::string_view newer = resourceText(kNewFolder);
        // The slash must follow the folder's name directly, so a longer name that only begins
        // alike is left as it is. Asking for a longer text first keeps the index in range.
        if (contains(command::kPathPrefix, number) && text.size() > older.size() &&
            equalsIgnoringCase(std::string_view(text).substr(0, older.size()), older) && text[older.size()] == '/') {
            storeTokenised(line, std::string(newer) + text.substr(older.size()));
        } else if (number == command::kWholePathCalculation && equalsIgnoringCase(text, older)) {
            // Here the whole text must be the older folder; a path below it is not changed by this
            // command.
            storeTokenised(line, std::string(newer));
        } else if (contains(command::kWholePath, number) && equalsIgnoringCase(text, older)) {
            line.setParameterBytes(0, {parameter.kind, asBytes(newer)});
        } else if (contains(command::kFolderPart, number)) {
            // Only what precedes the last slash is compared. A file directly in the older folder
            // moves to the new one with its slash and name, while one in a deeper folder is left
            // alone.
            const size_t slash = text.rfind('/');
            if (slash != std::string::npos && equalsIgnoringCase(std::string_view(text).substr(0, slash), older)) {
                const std::string replaced = std::string(newer) + text.substr(slash);
                line.setParameterBytes(0, {parameter.kind, asBytes(replaced)});
            }
        }
    }

    // Tries to store the text in converted form. When setParameterFromText returns true, the text
    // is stored as plain bytes under the same kind instead.
    void storeTokenised(EditableCommandLine& line, const std::string& text) const {
        constexpr uint8_t kNamedList = kindByte(ParameterKind::NamedList);
        if (line.setParameterFromText(m_scope, 0, kNamedList, text))
            line.setParameterBytes(0, {kNamedList, asBytes(text)});
    }

    const OlderRecordBlock& m_record;
    const OlderMethod& m_method;
    const ItemScope& m_scope;
    const bool m_guarded;
    bool m_guardPlaced = false;
    // Number of the last line stored, and 0 before the first.
    int m_stored = 0;
};

/// The methods area of a record: a table of offsets in the third area into the fourth, whose first bytes may be the
/// class variables.
class OlderMethodBlock {
public:
    // Keeps method numbers at 254 or below, within the 256 places of olderMethodPlaces.
    static constexpr size_t kMaxMethods = 255;
    static constexpr size_t kEntry = 4;

    explicit OlderMethodBlock(const OlderRecordBlock& record) : m_record(record) {}

    // An incomplete entry at the table's end is not counted, and entries beyond the limit are
    // ignored.
    int count() const {
        return static_cast<int>(std::min<size_t>(m_record.areaLength(kTableArea) / kEntry, kMaxMethods));
    }

    /// Nothing for an empty method; NotALibrary for one that lies outside its area.
    DataFileError method(int m, OlderMethod& method) const {
        method = {};
        const uint32_t offset = m_record.u32(m_record.areaStart(kTableArea) + kEntry * static_cast<size_t>(m));
        // A zero offset means that the method does not exist; the empty result lets the caller
        // skip it.
        if (offset == 0) return DataFileError::None;
        const size_t start = m_record.areaStart(kDataArea);
        const size_t end = start + m_record.areaLength(kDataArea);
        // The offset counts from the start of the data area. Comparing it with the area's length
        // avoids a sum that might overflow.
        if (offset >= end - start) return DataFileError::NotALibrary;
        size_t at = start + offset;
        const size_t nameLength = m_record.byte(at);
        method.name = m_record.countedText(at);
        // Advances by the stored length byte and not by the size of the decoded name. With a name
        // of 5 at p, the number lies at p + 6, the code's length at p + 8 and the code at p + 10.
        at += 1 + nameLength;
        constexpr size_t kNumber = 0, kCodeLength = 2, kCode = 4;
        method.number = m_record.u16(at + kNumber);
        method.codeLength = m_record.u16(at + kCodeLength);
        method.code = at + kCode;
        // Checked once the length is known, so the line converter can rely on the code lying
        // within the data area.
        if (method.code + method.codeLength > end || m_record.damaged()) return DataFileError::NotALibrary;
        return DataFileError::None;
    }

    // The error comes back through the argument, because having no variables is a normal result
    // and not a failure.
    std::optional<DefinitionList> classVariables(DataFileError& error) const {
        std::optional<DefinitionList> variables;
        error = DataFileError::None;
        const size_t start = m_record.areaStart(kDataArea);
        const size_t length = m_record.areaLength(kDataArea);
        constexpr size_t kSmallest = 4;
        // A zero first byte, or an area of four bytes or fewer, means there are no class
        // variables. Otherwise the whole area is handed over, and the variables' block states its
        // own length.
        if (length > kSmallest && m_record.byte(start) != 0)
            error = readOlderVariables(m_record, start, start + length, variables);
        return variables;
    }

private:
    static constexpr int kTableArea = 3;
    static constexpr int kDataArea = 4;

    const OlderRecordBlock& m_record;
};

/// Whether method m of a window is an item's guarded method.
bool isGuardedItemMethod(const OlderRecordBlock* items, int m) {
    // Row tables pass no items, and method 0 is the window's own and not an item's.
    if (!items || m == 0) return false;
    const int count = static_cast<int16_t>(items->u16(kWindowItemCount));
    if (m > count) return false;
    // Method m belongs to item m in file order. Items follow the header directly and count from 1.
    const size_t item = static_cast<size_t>(items->headerLength()) + kWindowItemSize * static_cast<size_t>(m - 1);
    return std::ranges::find(kGuardedKinds, items->byte(item + kWindowItemKind)) != std::end(kGuardedKinds);
}

}  // namespace

// With the parameter flag set, an item of 0 turns groups 1 to 8 into the system's items 231 to
// 238. All other pairs are taken literally, apart from 0 and 0, which give an empty reference.
ItemRef convertOlderItemRef(int group, int item, const ItemScope& scope, bool parameter) {
    if (parameter && item == 0 && group >= 1 && group <= kLastParameterGroup)
        return ItemRef(scope, item_group::kSystem, static_cast<int16_t>(kFirstParameterItem + group));
    if (group == 0 && item == 0) return {};
    return ItemRef(scope, group, static_cast<int16_t>(item));
}

std::vector<uint8_t> convertOlderParameter(uint8_t kind, Bytes bytes, const ItemScope& scope) {
    if (kind == kOlderFieldList || kind == kOlderWordList) return CalculationTextConverter(bytes, scope).run();
    constexpr uint8_t kFirstLead = 4, kLastLead = 9, kLead11 = 11, kFirstList = 60, kLastList = 63;
    // In these kinds the first stored byte repeats the kind and is dropped, as the new form keeps
    // the kind apart from the bytes.
    const bool leadsWithKind =
        (kind >= kFirstLead && kind <= kLastLead) || kind == kLead11 || (kind >= kFirstList && kind <= kLastList);
    if (leadsWithKind && !bytes.empty()) bytes = bytes.subspan(1);
    return {bytes.begin(), bytes.end()};
}

// Reads a block of variables that lies inside another record. Success with no variables covers an
// impossible range, a block that is not usable and one without names; only damage found while
// reading entries is an error.
DataFileError readOlderVariables(const OlderRecordBlock& record, size_t start, size_t end,
                                 std::optional<DefinitionList>& variables) {
    // Clears an earlier result, so each early return leaves the caller with no variables.
    variables.reset();
    if (start >= end || end > record.size()) return DataFileError::None;
    const Bytes bytes = record.bytes().subspan(start, end - start);
    // The block becomes a record of its own because its areas and name offsets count from its own
    // start. Byte order and character map are taken over from the outer record.
    OlderRecordBlock block(std::vector<uint8_t>(bytes.begin(), bytes.end()), record.bigEndian());
    block.setTextMap(record.textMap());
    constexpr int kSmallestHeader = 48;
    constexpr int kMaxVariables = 255;
    constexpr size_t kEntrySize = 10;
    // Entries count from 1, so the first lies at 38 + 10 = 48, the smallest header allowed.
    constexpr size_t kEntries = 38;
    const int count = static_cast<int16_t>(block.u16(header::kSize));
    // A block that fails these tests is not read: the older runtime disabled it.
    if (block.headerLength() < kSmallestHeader || count < 0 || count > kMaxVariables ||
        block.areaLength(1) != kEntrySize * static_cast<size_t>(count) || block.statedLength() > block.size())
        return DataFileError::None;
    DefinitionList list;
    int last = 0;
    for (int n = 1; n <= count; ++n) {
        const size_t at = kEntries + kEntrySize * static_cast<size_t>(n);
        const TypeDesc stored{static_cast<DataType>(block.byte(at)), block.byte(at + 1),
                              static_cast<int16_t>(block.u16(at + 2))};
        constexpr size_t kPosition = 4, kFlags = 5, kName = 6;
        const OlderRecordBlock::NameItem names = block.nameItem(block.u32(at + kName));
        if (block.damaged()) return DataFileError::NotALibrary;
        // An unnamed entry is skipped, but the others keep their numbers: with names at 1 and 3
        // only, the list has variables 1 and 3.
        if (names.name.empty()) continue;
        list.setType(n, convertOldType(stored));
        list.setName(n, names.name);
        list.setDescription(n, names.description);
        list.setCount(n, 1);
        list.setReference(n, {.number = block.byte(at + kPosition), .flags = block.byte(at + kFlags)});
        last = n;
    }
    if (last != 0) variables = std::move(list);
    return DataFileError::None;
}

// Stores the class variables first and then each method under its row. For a window the rows come
// from the display order of its items; without items a method's number is its row. The first
// failure ends the work, leaving earlier rows written.
DataFileError convertOlderMethods(const OlderRecordBlock& record, MethodList& methods, const OlderRecordBlock* items) {
    const OlderMethodBlock area(record);
    DataFileError error = DataFileError::None;
    if (const std::optional<DefinitionList> variables = area.classVariables(error); variables)
        methods.storeClassVariables(*variables, true);
    if (error != DataFileError::None) return error;
    const ItemScope scope = makeScopeRef(methods.library(), static_cast<int32_t>(methods.classNumber()));
    const std::vector<int> places = items ? olderMethodPlaces(*items) : std::vector<int>();
    for (int m = 0; m < area.count(); ++m) {
        OlderMethod older;
        if ((error = area.method(m, older)) != DataFileError::None) return error;
        if (older.isEmpty()) continue;
        const int row = items ? places.at(static_cast<size_t>(m)) : m;
        // Methods of items that olderMethodPlaces gave no row are left out.
        if (row < 0) continue;
        MethodEditBuffer code;
        std::optional<DefinitionList> locals;
        // The guard is decided by the method's number in the file, not by its row, because the
        // item records are in file order.
        error = MethodConverter(record, older, scope, isGuardedItemMethod(items, m)).run(code, locals);
        if (error != DataFileError::None) return error;
        methods.selectRow(row);
        methods.setRowName(older.name);
        // Any result other than 0 means that the row's code was not stored, and is reported as a
        // bad library.
        if (const int16_t stored = methods.writeRowCode(older.number, code.codeBytes(), locals ? &*locals : nullptr);
            stored != 0)
            return DataFileError::NotALibrary;
    }
    // The owner is told once, after the last row, and not at all if an error ended the work.
    methods.notifyOwner(true);
    return DataFileError::None;
}

}  // namespace pardo
