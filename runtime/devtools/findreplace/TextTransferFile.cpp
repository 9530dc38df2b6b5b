/*
 * Carries the literal texts of a library out to a file for translation and back in. Export runs
 * the inherited search over the library's classes in file mode, and each hit with a text to show
 * becomes an entry of position, old text and new text. An update first reads an earlier file into
 * an index keyed by old text, so its translations reappear in the new file. Import runs single
 * replaces at each entry's position, turning the file's line offsets into current ones. In memory
 * the literals of one line are one text joined by "~"; in the file each has its own quotes.
 */
#include "runtime/devtools/findreplace/TextTransferFile.h"

#include <fmt/format.h>

#include <filesystem>
#include <map>

#include "runtime/desktop/dialogs/FileDialogs.h"
#include "runtime/devtools/debugger/LibraryIds.h"
#include "runtime/foundation/core/Host.h"
#include "runtime/foundation/text/CharMap.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/library/Library.h"
#include "runtime/methods/code/MethodCode.h"
#include "runtime/methods/compiler/CommandText.h"
#include "runtime/methods/scope/MethodList.h"
#include "runtime/shell/app/Alerts.h"
#include "runtime/shell/events/CommandEvent.h"

namespace pardo::findreplace {
namespace {

// Spelled out because the files are opened in binary mode, where no line end is translated;
// readLine takes the "\r" off again.
constexpr std::string_view kLineEnd = "\r\n";
constexpr size_t kLongestLine = 4094;
constexpr size_t kLongestShownText = 253;
// readEntry cuts both the old and the new text of an entry to this length.
constexpr size_t kLongestText = 255;
// Joins the literals of one line: 'a' and 'b' travel as a~b, and an entry is only imported when
// its old and new text split into equally many parts.
constexpr char kPartSeparator = '~';

constexpr TextId kExtension{450};
constexpr TextId kOptionOn{23910};
constexpr TextId kOptionOff{23911};
constexpr TextId kHeader{23912};
// The texts for class kinds 1 to 5 lie in a row from here, 23913 to 23917, and writeEntry reaches
// them by adding kind - 1; the next id serves the other kinds.
constexpr TextId kFirstKindText{23913};
constexpr TextId kOtherKindText{23918};
constexpr TextId kPositionKeyword{23919};
constexpr TextId kOldKeyword{23920};
constexpr TextId kNewKeyword{23921};
constexpr TextId kQuoteNote{23927};
// The error number is also the id of its text, which errorText fills with the file name.
constexpr int16_t kCannotOpen = 221;
constexpr TextId kReadingTexts{23925};
constexpr TextId kWritingTexts{23926};

constexpr int32_t kExportCommand = 23901;
constexpr int32_t kUpdateCommand = 23902;
constexpr int32_t kImportCommand = 23903;
constexpr int16_t kCancelled = 1;

constexpr int32_t kFirstMessageCommand = 140;
constexpr int32_t kLastMessageCommand = 147;
// Lies inside the message range above, so chosenText has to test for it first.
constexpr int32_t kCommentCommand = 145;

std::string_view keyword(TextId id) {
    return resourceText(id);
}

std::string_view trimLeft(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    return text;
}

/// The literals of a written text: each between its quotes, blanks between them; joined by "~". Nothing without a
/// quote.
std::optional<std::string> readQuoted(std::string_view text) {
    // What stands ahead of the first quote of either kind is passed over. No quote at all gives
    // nullopt, while "" gives an empty string; readEntry takes the first as an error in an old
    // text and as no translation in a new one.
    const size_t first = text.find_first_of("\"'");
    if (first == std::string_view::npos) return std::nullopt;
    text = text.substr(first);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
    std::string joined;
    // A flag marks the first part, since joined may still be empty after it: "" "x" has to give
    // ~x, two parts, not x.
    for (bool firstPart = true; !text.empty(); firstPart = false) {
        const char quote = text.front();
        // Other text after a literal ends the reading: "a" b "c" gives only a.
        if (quote != '"' && quote != '\'') break;
        const size_t close = text.find(quote, 1);
        if (!firstPart) joined += kPartSeparator;
        // A literal without its closing quote runs to the end of the line, which is why trailing
        // blanks and control characters were removed beforehand.
        if (close == std::string_view::npos) {
            joined += text.substr(1);
            break;
        }
        joined += text.substr(1, close - 1);
        text = trimLeft(text.substr(close + 1));
    }
    return joined;
}

/// Switches the runtime's character maps on for its life: the file holds every text as the runtime shows it, so that
/// what an export wrote is what an import finds. A map that was off goes off again.
class MapsSwitchedOn {
public:
    // The members take the state of both maps before the body resumes them; the destructor relies
    // on that to suspend only what was off. Since it works by scope, early returns restore the
    // maps too.
    MapsSwitchedOn() : m_inbound(inboundMap().isActive()), m_outbound(outboundMap().isActive()) {
        inboundMap().resume();
        outboundMap().resume();
    }
    ~MapsSwitchedOn() {
        if (!m_inbound) inboundMap().suspend();
        if (!m_outbound) outboundMap().suspend();
    }
    MapsSwitchedOn(const MapsSwitchedOn&) = delete;
    MapsSwitchedOn& operator=(const MapsSwitchedOn&) = delete;

private:
    bool m_inbound;
    bool m_outbound;
};

// Splits at each "~" and keeps empty parts, so the result has one part more than there are tildes:
// a~~b gives a, an empty part and b, and an empty text gives one empty part.
std::vector<std::string> parts(std::string_view text) {
    std::vector<std::string> split;
    for (size_t start = 0;;) {
        const size_t tilde = text.find(kPartSeparator, start);
        split.emplace_back(
            text.substr(start, tilde == std::string_view::npos ? std::string_view::npos : tilde - start));
        if (tilde == std::string_view::npos) return split;
        start = tilde + 1;
    }
}

bool readLine(std::istream& input, std::string& line) {
    if (!std::getline(input, line)) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The rest of a longer line is dropped, not carried over as a line of its own.
    if (line.size() > kLongestLine) line.resize(kLongestLine);
    return true;
}

/// The current line offsets of a method, in line order.
std::vector<uint32_t> lineOffsets(Library& library, ClassNumber number, int method) {
    // Walks the rows until one has the method's number; a row must be selected before its number
    // or code is read. Line n ends up at index n - 1, and the result is empty when the class has
    // no such method.
    MethodList methods(library, number);
    std::vector<uint32_t> offsets;
    for (int index = 0; index < methods.rowCount(); ++index) {
        methods.selectRow(index);
        if (methods.methodNumber() != method) continue;
        MethodEditBuffer code;
        methods.readIndexedCode(code, false);
        for (int n = 1; n <= code.lastLine(); ++n) offsets.push_back(static_cast<uint32_t>(code.lineOffset(n)));
        break;
    }
    return offsets;
}

}  // namespace

// --- the index of an earlier file ---

uint32_t LineIndex::hash(std::string_view text) {
    // Unsigned arithmetic wraps on long texts, which does no harm to a key. Collisions are easy:
    // "AD" is 65 * 3 + 68 = 263 and "BA" is 66 * 3 + 65 = 263.
    uint32_t h = 0;
    for (const char c : text) h = h * 3 + static_cast<unsigned char>(c);
    return h;
}

void LineIndex::add(std::string old, std::string translation) {
    // The key is taken before old is moved into the entry.
    const uint32_t key = hash(old);
    m_entries.emplace(key, std::pair{std::move(old), std::move(translation)});
}

std::optional<std::string> LineIndex::find(std::string_view old) const {
    // Texts of one hash are many ("AD" and "BA"): each is tried until one is the very text.
    const auto [first, last] = m_entries.equal_range(hash(old));
    for (auto entry = first; entry != last; ++entry)
        if (entry->second.first == old) return entry->second.second;
    return std::nullopt;
}

// --- writing ---

bool TextTransferFile::exportOption() {
    return commandDispatcher().textExportOption();
}

// Limits the inherited search to literal texts in all classes, with hits sent to writeEntry. The
// output may be null, as it is while a file is read; writeLine and writeEntry then write nothing.
TextTransferFile::TextTransferFile(Library& library, std::ostream* output) : m_library(library), m_output(output) {
    m_fileMode = true;
    targets = {};
    targets[kTexts] = true;
    scope = Scope::AllClasses;
    restart = true;
}

std::string TextTransferFile::defaultName(const Library& library) {
    std::filesystem::path name(library.segmentName(1));
    name.replace_extension();
    return name.string() + std::string(resourceText(kExtension));
}

void TextTransferFile::writeLine(std::string_view text) {
    if (m_output) *m_output << text << kLineEnd;
}

// The reverse of readQuoted: a~b becomes "a" "b". A part that holds a double quote is put in
// single quotes, so that readQuoted does not end it at the inner one. Even an empty text yields
// one pair of quotes.
std::string TextTransferFile::quoted(std::string_view text) {
    std::string written;
    for (const std::string& part : parts(text)) {
        const char quote = part.find('"') == std::string::npos ? '"' : '\'';
        if (!written.empty()) written += ' ';
        written += quote + part + quote;
    }
    return written;
}

void TextTransferFile::writeHeader(std::string_view fileName) {
    CountedString header(resourceText(kHeader));
    header.substituteDollar(fileName);
    header.substituteDollar(resourceText(exportOption() ? kOptionOn : kOptionOff));
    writeLine(header.view());
    writeLine({});
    // readEntry skips lines that begin with "*" or ";", so notes of this kind can stand anywhere
    // between the lines of an entry.
    writeLine("*");
    writeLine("*" + std::string(fillText(kQuoteNote, "' '").view()));
    writeLine("*");
    writeLine({});
}

std::string TextTransferFile::chosenText(const LogPosition& position, std::string_view line) const {
    // The text of an item, a field or a title is the hit itself; an item's calculation gives its literals.
    if (!position.isMethod && !m_inCalculation) return std::string(line);
    // Comments are written only with the export option on, and then without their mark and the
    // blanks after it: "; Check total" gives "Check total".
    if (m_lastCommand == kCommentCommand) {
        if (!exportOption()) return {};
        const size_t mark = line.find_first_of(";#");
        return mark == std::string_view::npos ? std::string() : std::string(trimLeft(line.substr(mark + 1)));
    }
    // The message text runs from the first brace to the last, so braces inside it are kept. A line
    // without such a pair goes on to the parentheses below.
    if (m_lastCommand >= kFirstMessageCommand && m_lastCommand <= kLastMessageCommand) {
        const size_t open = line.find('{');
        const size_t close = line.rfind('}');
        if (open != std::string_view::npos && close != std::string_view::npos && close > open)
            return std::string(line.substr(open + 1, close - open - 1));
    }
    const size_t open = line.find('(');
    const size_t close = line.rfind(')');
    if (open != std::string_view::npos && close != std::string_view::npos && close > open) {
        // Only single-quoted literals between the outermost parentheses count here: ('Yes', 'No')
        // gives Yes~No. Without one the result is empty and writeEntry leaves the hit out, even if
        // a literal stands elsewhere in the line.
        const std::string_view inner = line.substr(open + 1, close - open - 1);
        if (inner.find('\'') == std::string_view::npos) return {};
        std::string joined;
        for (size_t at = inner.find('\''); at != std::string_view::npos; at = inner.find('\'', at + 1)) {
            const size_t end = inner.find('\'', at + 1);
            if (end == std::string_view::npos) break;
            if (!joined.empty()) joined += kPartSeparator;
            joined += inner.substr(at + 1, end - at - 1);
            // Moves on to the closing quote, so that the next search starts behind it and does not
            // take it for an opening one.
            at = end;
        }
        return joined;
    }
    const size_t quote = line.find_first_of("\"'");
    if (quote == std::string_view::npos) return {};
    const size_t end = line.find(line[quote], quote + 1);
    return end == std::string_view::npos ? std::string() : std::string(line.substr(quote + 1, end - quote - 1));
}

std::string TextTransferFile::place(const LogPosition& position) {
    constexpr int32_t kBackgroundBase = 16384;
    if (position.isMethod) return fmt::format("/{}", position.methodNumber);
    if (position.itemNumber <= 0) return {};
    // Numbers above the base are shown relative to it: 16387 becomes ":3BG", while 3 becomes ":3".
    if (position.itemNumber > kBackgroundBase) return fmt::format(":{}BG", position.itemNumber - kBackgroundBase);
    return fmt::format(":{}", position.itemNumber);
}

void TextTransferFile::writeEntry(const LogPosition& position, std::string_view line) {
    const std::string text = chosenText(position, line);
    if (text.empty() || !m_output) return;
    const std::string className(m_library.className(position.classRef).view());
    // The heading is written when the class differs from that of the previous entry, so hits of
    // one class in a row share it.
    if (position.classRef != m_lastClass) {
        m_lastClass = position.classRef;
        const auto kind = static_cast<int>(m_library.classKind(position.classRef).value_or(LibraryClassKind::None));
        const TextId kindText = kind >= 1 && kind <= 5 ? kFirstKindText + (kind - 1) : kOtherKindText;
        writeLine(";;");
        writeLine(";;" + className + std::string(resourceText(kindText)));
        writeLine(";;");
        writeLine({});
    }
    // The readable line is a comment to readEntry, so its shortened text and its choice of quote
    // do not affect an import.
    const char shownQuote = text.find('`') == std::string::npos ? '`' : '|';
    writeLine(fmt::format(";;{}{}\t{}{}{}", className, place(position), shownQuote,
                          std::string_view(text).substr(0, kLongestShownText), shownQuote));
    const auto kind = static_cast<int>(m_library.classKind(position.classRef).value_or(LibraryClassKind::None));
    // The kind stands ahead of the first slash and the position behind it; readEntry skips to that
    // slash and parses only what follows.
    writeLine(fmt::format("{}{}/{}", keyword(kPositionKeyword), kind, position.toText()));
    const std::string old = quoted(text);
    writeLine(std::string(keyword(kOldKeyword)) + old);
    // Looked up in the joined, unquoted form, the same form readEntry gave the index as its key.
    // What comes back is already quoted and is written as it is.
    const std::optional<std::string> kept = m_index.find(text);
    const char quote = old.front();
    // Without a kept translation an empty pair of quotes is written, of the kind that opens the
    // old text. It reads back as an empty new text, which import takes as "keep".
    writeLine(std::string(keyword(kNewKeyword)) + (kept ? *kept : std::string{quote, quote}));
    writeLine({});
}

int16_t TextTransferFile::exportTexts(Library& library, const std::string& fileName, const std::string& existing,
                                      int* line) {
    const std::filesystem::path target(fileName);
    std::filesystem::path writing = target;
    // The new file is written beside the target and renamed at the end, so an update can read and
    // replace the same file, and a failed run leaves the earlier one as it was.
    writing += ".new";
    // Has to be in force for both the reading of the earlier file and the run, or the same text
    // could differ between the two and miss its translation.
    const MapsSwitchedOn converting;
    TextTransferFile file(library, nullptr);
    if (!existing.empty()) {
        std::ifstream input(existing, std::ios::binary);
        if (!input) return kCannotOpen;
        TextEntry entry;
        for (int read = file.readEntry(input, entry); read != kEndOfFile; read = file.readEntry(input, entry)) {
            // A file that does not read would lose the translations behind the fault when it is written again.
            if (read < 0) {
                if (line) *line = file.linesRead();
                return readingError(read);
            }
            // Entries that are still untranslated are left out of the index. The position is not
            // asked for: a translation is found by its text, wherever the text now stands.
            if (!entry.oldText.empty() && !entry.newText.empty())
                file.m_index.add(entry.oldText, quoted(entry.newText));
        }
    }
    {
        std::ofstream output(writing, std::ios::binary | std::ios::trunc);
        if (!output) return kCannotOpen;
        const WorkingMessage working(kWritingTexts);
        file.m_output = &output;
        // With wildcards on, this pattern lets the run report every text.
        file.searchText = "*";
        file.wildcards = true;
        file.writeHeader(target.filename().string());
        const int16_t result = file.run(library, kFindAll, {});
        output.flush();
        // A result of 1 means nothing was found, which still leaves a valid file with only its
        // header. The stream is tested after the flush, so that a failed write is noticed before
        // the rename.
        if ((result != 0 && result != 1) || !output) {
            std::error_code ignored;
            std::filesystem::remove(writing, ignored);
            return result != 0 && result != 1 ? result : kCannotOpen;
        }
    }
    // The block above has closed the output by now, so the rename acts on a finished file.
    std::error_code error;
    std::filesystem::rename(writing, target, error);
    return error ? kCannotOpen : int16_t{0};
}

// --- reading ---

int16_t TextTransferFile::readingError(int read) {
    switch (read) {
        case kNoQuote: return kNoQuoteError;
        case kKeywordsOutOfOrder: return kOutOfOrderError;
        default: return kNoPositionError;
    }
}

std::string TextTransferFile::errorText(int16_t error, const std::string& fileName, int line) {
    if (error == kCannotOpen) return std::string(fillText(TextId{error}, fileName).view());
    // These errors name a line instead of a file; other errors take their general message.
    if (error == kNoQuoteError || error == kOutOfOrderError || error == kNoPositionError)
        return std::string(fillText(TextId{error}, std::to_string(line)).view());
    return std::string(errorMessage(error));
}

int TextTransferFile::readEntry(std::istream& input, TextEntry& entry) {
    entry = {};
    // An entry has to come as position, old, new. Each keyword checks that it is its turn, and a
    // keyword out of turn gives an error instead of pairing texts of different entries.
    enum class Expect { Position, Old, New } expect = Expect::Position;
    std::string raw;
    while (readLine(input, raw)) {
        ++m_linesRead;
        const std::string_view line = trimLeft(raw);
        if (line.empty() || line.front() == ';' || line.front() == '*') continue;
        const auto startsWith = [&](TextId id) { return line.starts_with(keyword(id)); };
        if (startsWith(kPositionKeyword)) {
            if (expect != Expect::Position) return kKeywordsOutOfOrder;
            // Drops the characters below '0', such as blanks, that stand between the keyword and
            // the kind's number.
            std::string_view rest = line.substr(keyword(kPositionKeyword).size());
            while (!rest.empty() && rest.front() < '0') rest.remove_prefix(1);
            const size_t slash = rest.find('/');
            if (rest.empty() || slash == std::string_view::npos) return kNoPosition;
            const auto position = LogPosition::parse(libraryIds().idOf(m_library), rest.substr(slash + 1));
            // A position that does not parse is no error: the entry keeps an empty one, which
            // import skips while an update still uses its texts.
            if (position) entry.position = *position;
            expect = Expect::Old;
        } else if (startsWith(kOldKeyword)) {
            if (expect != Expect::Old) return kKeywordsOutOfOrder;
            const auto text = readQuoted(line.substr(keyword(kOldKeyword).size()));
            if (!text) return kNoQuote;
            entry.oldText = text->substr(0, kLongestText);
            expect = Expect::New;
        } else if (startsWith(kNewKeyword)) {
            if (expect != Expect::New) return kKeywordsOutOfOrder;
            entry.newText = readQuoted(line.substr(keyword(kNewKeyword).size())).value_or("").substr(0, kLongestText);
            return kEntryRead;
        }
    }
    // The end of the file is only a proper end between entries; in the middle of one it counts as
    // keywords out of order.
    return expect == Expect::Position ? kEndOfFile : kKeywordsOutOfOrder;
}

int16_t TextTransferFile::importTexts(Library& library, const std::string& fileName, int* line) {
    std::ifstream input(fileName, std::ios::binary);
    if (!input) return kCannotOpen;
    const WorkingMessage working(kReadingTexts);
    const MapsSwitchedOn converting;
    TextTransferFile file(library, nullptr);
    // Reading replaces, and its hits go to the log as those of any replace.
    file.m_fileMode = false;
    file.m_readMode = true;
    // Old texts are taken literally here, so a "*" in one is not read as a pattern.
    file.wildcards = false;
    file.scope = Scope::ThisClass;
    // An entry names its line by the offset the line had when the file was written; a replacement that changed the
    // length of an earlier line moves the lines behind it, so each offset is read as the line it named at the start.
    OriginalOffsets original;
    TextEntry entry;
    for (int read = file.readEntry(input, entry); read != kEndOfFile; read = file.readEntry(input, entry)) {
        // What the entries before it replaced stays.
        if (read < 0) {
            if (line) *line = file.linesRead();
            return readingError(read);
        }
        if (entry.position.empty() || entry.oldText.empty()) continue;
        // An entry without a translation keeps its text.
        if (entry.newText.empty() || entry.newText == entry.oldText) continue;
        const std::vector<std::string> oldParts = parts(entry.oldText);
        const std::vector<std::string> newParts = parts(entry.newText);
        // Parts are replaced pair by pair, so a translation with more or fewer literals than its
        // line cannot be assigned and the entry is passed over.
        if (oldParts.size() != newParts.size()) continue;
        const std::optional<LogPosition> start = startOf(library, entry.position, original);
        if (!start) continue;
        for (size_t part = 0; part < oldParts.size(); ++part) {
            // Each literal is replaced by its own run from the same start: a~b to x~b runs once,
            // for a, and leaves b alone.
            if (oldParts[part] == newParts[part]) continue;
            file.searchText = oldParts[part];
            file.replaceText = newParts[part];
            file.restart = false;
            // 1 means the text was not found, for instance because the class has changed since the
            // export, and the import goes on. A higher number ends it, with the earlier
            // replacements kept.
            if (const int16_t error = file.run(library, kReplace, *start); error > 1) return error;
        }
    }
    return 0;
}

std::optional<LogPosition> TextTransferFile::startOf(Library& library, const LogPosition& position,
                                                     OriginalOffsets& original) {
    // Items and other places outside methods have no line offset that could move.
    if (!position.isMethod) return position;
    const auto key = std::pair{static_cast<ClassNumber>(position.classRef), position.methodNumber};
    auto known = original.find(key);
    // The first entry for a method records its offsets, and later entries look theirs up in that
    // record, not in the changed code.
    if (known == original.end()) known = original.emplace(key, lineOffsets(library, key.first, key.second)).first;
    const auto line = std::ranges::find(known->second, static_cast<uint32_t>(position.lineOffset));
    if (line == known->second.end()) return std::nullopt;
    const std::vector<uint32_t> now = lineOffsets(library, key.first, key.second);
    // The line's index links the two lists. With offsets 0, 40, 90 at first and 0, 46, 96 now, an
    // entry that names 90 has index 2 and starts at 96. An offset that was no line start gives
    // nothing, and the entry is skipped.
    const auto number = static_cast<size_t>(line - known->second.begin());
    if (number >= now.size()) return std::nullopt;
    LogPosition start = position;
    start.lineOffset = static_cast<int32_t>(now[number]);
    return start;
}

// Gives 0 when the command is done, and also when it failed and the alert has told the user; 1
// stands for a cancelled dialog or a command that is none of the three.
int16_t runTextFileCommand(int32_t command, Library& library) {
    int line = 0;
    // The alert names the file or the line that stopped the command.
    const auto shown = [&line](int16_t error, const std::string& file) {
        if (error > kCancelled) alertMessage(error, TextTransferFile::errorText(error, file, line));
        return error > kCancelled ? int16_t{0} : error;
    };
    std::string existing = TextTransferFile::defaultName(library);
    if (command == kUpdateCommand || command == kImportCommand) {
        if (!runFileDialog(fileDialogSetup(FileDialogUse::TraceLogOpen), existing)) return kCancelled;
        if (command == kImportCommand) return shown(TextTransferFile::importTexts(library, existing, &line), existing);
    }
    if (command != kExportCommand && command != kUpdateCommand) return kCancelled;
    // An update offers the file it reads as the one to write, but the user may choose another.
    std::string target = command == kUpdateCommand ? existing : TextTransferFile::defaultName(library);
    if (!runFileDialog(fileDialogSetup(FileDialogUse::TraceLogSave), target)) return kCancelled;
    const std::string kept = command == kUpdateCommand ? existing : std::string();
    return shown(TextTransferFile::exportTexts(library, target, kept, &line), target);
}

}  // namespace pardo::findreplace
