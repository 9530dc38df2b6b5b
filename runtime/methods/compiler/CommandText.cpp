/*
 * Reads one line of method text into an editable command line. A table of command names, built on
 * first use and shared by all lines, gives the candidates for the line's first word, and
 * LineReader tries them, longer names first, until one matches its syntax pattern. If none does,
 * the line is tried as an external command's call, and failing that becomes an error line or a
 * comment. Each attempt resets the output line, so nothing of a failed attempt stays behind. The
 * error given at the end is gathered along the way, in m_error and m_fault.
 */
#include "runtime/methods/compiler/CommandText.h"

#include <fmt/format.h>

#include <map>
#include <unordered_map>

#include "runtime/foundation/core/Settings.h"
#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/foundation/text/LetterCase.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/methods/calculation/ParameterKind.h"
#include "runtime/methods/calculation/TextScan.h"
#include "runtime/methods/compiler/LineWords.h"
#include "runtime/methods/compiler/PatternMatcher.h"
#include "runtime/methods/compiler/SyntaxPattern.h"
#include "runtime/methods/scope/ExternalsRegistry.h"

namespace pardo {
namespace {

/// A comment line; it also keeps the text of a line that could not be read.
constexpr CommandNumber kCommentLine = 145;
/// A line that shows why it could not be read.
constexpr CommandNumber kErrorLine = 388;
/// Commands whose names other commands' names begin with, or which have a second way of being written.
constexpr CommandNumber kDoMethod = 40;
constexpr CommandNumber kCallLibraryRoutine = 51;
constexpr CommandNumber kUseFeature = 139;
constexpr CommandNumber kForRange = 169;
constexpr CommandNumber kForList = 171;
constexpr CommandNumber kOpenWindow = 184;
constexpr CommandNumber kFetchRows = 377;
constexpr CommandNumber kPopupMenu = 490;
// Reached through kPopupMenu: tryCommand() switches to it when the word behind that command's name
// is kFromWord.
constexpr CommandNumber kPopupMenuFromList = 491;
constexpr TextId kWithParametersWords{24017};
constexpr TextId kMinimizedWord{24018};
constexpr TextId kMaximizedWord{24019};
constexpr TextId kFromWord{24030};
constexpr TextId kFetchNoRowsLine{24031};
// Its first word opens a range; of the rest, words starting with "$" stand for values and the
// others must appear in the line as they are.
constexpr TextId kRangeTemplate{2768};

constexpr TextId kResultPrefix{kResultWordText};
/// The most characters of an external command's name.
constexpr size_t kMaxExternalName = 255;

/// A command's name as the compiler recognises it: the words before its first placeholder.
struct CommandName {
    CommandNumber command;
    std::vector<std::string> words;
};

/// The names by their first word, longer names first and otherwise in the order of the command list.
class CommandNames {
public:
    CommandNames() {
        for (const int16_t entry : commandOrderList().subspan(1)) {
            if (!isLanguageCommand(entry)) continue;
            const auto command = static_cast<CommandNumber>(entry);
            const SyntaxPattern pattern = buildSyntaxPattern(getCommandLayout(command), command);
            CommandName name{command, {}};
            // The first nameWords pieces of a pattern are its name, so their words are present. A
            // pattern without name words is left out of the table and cannot be found by its text.
            for (size_t n = 0; n < pattern.nameWords; ++n) name.words.push_back(pattern.pieces[n].word);
            if (!name.words.empty()) m_byFirstWord[name.words.front()].push_back(std::move(name));
        }
        for (auto& [word, names] : m_byFirstWord) {
            // When one name begins another, the longer must be tried first, or the shorter would
            // take the line and read the remaining words as parameters. The sort is stable, so
            // names of equal length keep the order of the command list.
            std::ranges::stable_sort(names, std::greater<>(),
                                     [](const CommandName& name) { return name.words.size(); });
        }
    }

    // The map compares its keys exactly, so the caller passes the word in upper case. The pointer
    // stays valid, since the table is not changed after construction.
    const std::vector<CommandName>* startingWith(const std::string& word) const {
        const auto found = m_byFirstWord.find(word);
        return found == m_byFirstWord.end() ? nullptr : &found->second;
    }

    // Patterns are built when first asked for and then kept. References stay valid while others
    // are added, because a std::map does not move its elements. The cache is filled without a
    // lock, so calls must not overlap.
    const SyntaxPattern& pattern(CommandNumber command, bool withoutValueTemplate) {
        const auto key = std::pair(command, withoutValueTemplate);
        auto found = m_patterns.find(key);
        if (found == m_patterns.end()) {
            found =
                m_patterns.emplace(key, buildSyntaxPattern(getCommandLayout(command), command, withoutValueTemplate))
                    .first;
        }
        return found->second;
    }

private:
    std::unordered_map<std::string, std::vector<CommandName>> m_byFirstWord;
    std::map<std::pair<CommandNumber, bool>, SyntaxPattern> m_patterns;
};

CommandNames& commandNames() {
    static CommandNames names;
    return names;
}

// Reads a single line. It holds views and references only, so the text, the context and the output
// line must outlive it.
class LineReader {
public:
    LineReader(CompileContext& context, std::string_view text, EditableCommandLine& line)
        : m_context(context), m_text(text), m_line(line), m_words(wordsOf(text)) {}

    LineError read() {
        m_line.reset();
        // An empty line is no error and leaves the output line reset.
        if (m_words.empty()) return {};
        // The answer if no name fits at all; tryCommand() replaces it with a closer reason when a
        // name fits but the rest of the line does not.
        m_error = compile_error::kUnknownCommand;
        if (const auto* names = commandNames().startingWith(upperText(word(0)))) {
            for (const CommandName& name : *names) {
                if (startsWith(name) && !isRuledOut(name) && tryCommand(name)) return {};
            }
        }
        // Tried last, so a built-in command wins over an external one when the line can be read as
        // both.
        if (parseExternalCommandLine()) return {};
        return makeErrorLine(m_error, m_fault);
    }

private:
    /// Commands that a line naming them is not for, when the words behind their name say so.
    bool isRuledOut(const CommandName& name) const {
        // The index of the first word behind the name. A command ruled out here is passed over
        // without touching m_error, and the loop goes on to the next candidate.
        const size_t next = name.words.size();
        switch (name.command) {
            case kOpenWindow: return isWordAt(next, kMinimizedWord) || isWordAt(next, kMaximizedWord);
            case kDoMethod:
            case kCallLibraryRoutine:
            case kUseFeature: return holdsAllWords(next, resourceText(kWithParametersWords));
            default: return false;
        }
    }

    bool tryCommand(const CommandName& name) {
        CommandNumber command = name.command;
        // Only the command changes; the name matched is still that of kPopupMenu, so its word
        // count remains the place where matching starts.
        if (command == kPopupMenu && isWordAt(name.words.size(), kFromWord)) command = kPopupMenuFromList;
        std::string rewritten;
        std::string_view text = m_text;
        if (command == kForRange || command == kForList) {
            const RangeForm form = rewriteRangeForm(name, rewritten);
            if (form == RangeForm::Unfit) {
                m_error = compile_error::kPatternMismatch;
                return false;
            }
            // The view points into `rewritten`, which therefore has to live until the matching
            // below is done.
            if (form == RangeForm::Rewritten) text = rewritten;
        }
        const SyntaxPattern& pattern = commandNames().pattern(command, false);
        m_line.reset();
        m_line.setCommand(command);
        const CommandLayout layout = getCommandLayout(command);
        // Words are offsets into a text, so a rewritten text needs its own; m_words fits m_text
        // only. The name's words come before the rewritten part and keep their count.
        const std::vector<Word> rewrittenWords = rewritten.empty() ? std::vector<Word>() : wordsOf(rewritten);
        const LineMatch match = matchSyntaxPattern(
            m_context, layout, pattern, text, rewritten.empty() ? m_words : rewrittenWords, name.words.size(), m_line);
        if (match.matched) {
            // This line matches the pattern but has a fixed wording of its own, compared by words
            // so that spacing does not matter. Its calculation is replaced by an empty name text.
            if (command == kFetchRows && sameWords(m_text, resourceText(kFetchNoRowsLine))) {
                m_line.setCalculation({kNameTextKind, {}});
            }
            return true;
        }
        // A declaration that names no variable is its command alone, as such a line is written: one whose
        // variable's definition was removed reads back as it is shown.
        if (layout.has(layout_position::kDeclaration) && name.words.size() == m_words.size()) {
            m_line.reset();
            m_line.setCommand(command);
            return true;
        }
        // The first fault found is kept while m_error follows the latest attempt. The first
        // therefore belongs to the longest name that gave one.
        if (match.fault && !m_fault) m_fault = match.fault;
        m_error = pattern.hasFields() ? compile_error::kPatternMismatch : compile_error::kNothingMayFollow;
        return false;
    }

    bool isWordAt(size_t n, TextId text) const {
        return n < m_words.size() && sameText(word(n), resourceText(text), true);
    }

    /// Whether every word of the text is among the line's words from n on.
    bool holdsAllWords(size_t n, std::string_view words) const {
        // Order does not matter, and one word of the line may serve several wanted words. A text
        // without words gives false, so an empty resource rules no command out.
        size_t position = 0;
        bool any = false;
        for (std::string_view wanted = nextWord(words, position); !wanted.empty(); wanted = nextWord(words, position)) {
            any = true;
            bool found = false;
            for (size_t k = n; k < m_words.size() && !found; ++k) found = sameText(word(k), wanted, true);
            if (!found) return false;
        }
        return any;
    }

    enum class RangeForm { Absent, Rewritten, Unfit };

    /// The words of a range, "from a to b step c" as template 2768 has them, become the list "(a,b,c)".
    RangeForm rewriteRangeForm(const CommandName& name, std::string& rewritten) const {
        const std::string_view form = resourceText(kRangeTemplate);
        size_t position = 0;
        const std::string_view opening = nextWord(form, position);
        // The end of the search, exclusive. For kForRange the opening word must be the first or
        // second word behind the name; for kForList it may stand anywhere behind it.
        const size_t last =
            name.command == kForRange ? std::min(m_words.size(), name.words.size() + 2) : m_words.size();
        size_t at = name.words.size();
        while (at < last && !sameText(word(at), opening, true)) ++at;
        // Absent is no failure: the line is then matched as written, for instance with its list
        // already in brackets.
        if (opening.empty() || at >= last) return RangeForm::Absent;

        std::vector<std::string_view> templateWords;
        for (std::string_view w = nextWord(form, position); !w.empty(); w = nextWord(form, position)) {
            templateWords.push_back(w);
        }
        std::string list = "(";
        size_t k = at + 1;
        for (size_t t = 0; t < templateWords.size(); ++t) {
            if (templateWords[t].front() != '$') {
                // Each fixed word of the template is required, so a range that lacks one is Unfit
                // rather than filled in.
                if (k >= m_words.size() || !sameText(word(k), templateWords[t], true)) return RangeForm::Unfit;
                ++k;
                continue;
            }
            const std::string_view until = t + 1 < templateWords.size() ? templateWords[t + 1] : std::string_view();
            const size_t first = k;
            // A value runs up to the template's next word, up to a word starting with ";", or to
            // the end of the line. It may consist of several words, but not of none.
            while (k < m_words.size() && !word(k).starts_with(";") &&
                   !(until.size() && sameText(word(k), until, true))) {
                ++k;
            }
            if (k == first) return RangeForm::Unfit;
            // Cut from the line in one piece, so the spacing between the value's words is kept.
            const std::string_view value =
                m_text.substr(m_words[first].start, m_words[k - 1].end - m_words[first].start);
            if (!isOneValue(value)) return RangeForm::Unfit;
            // The list starts as "(", so a length above 1 means that a value is already in it.
            if (list.size() > 1) list += settings().calcSeparator;
            list += value;
        }
        list += ')';
        const size_t end = k < m_words.size() ? m_words[k].start : m_text.size();
        // What precedes the opening word is kept, then comes the list, then whatever follows the
        // range. With "," as separator, "from 1 to 9 step 2" becomes "(1,9,2)".
        rewritten = std::string(m_text.substr(0, m_words[at].start)) + list;
        if (end < m_text.size()) rewritten.append(" ").append(m_text.substr(end));
        return RangeForm::Rewritten;
    }

    /// Each value of a range is one calculation: a separator outside its brackets and quotes would make the list
    /// that it becomes hold a value more, and the line read back otherwise than it was written.
    static bool isOneValue(std::string_view value) {
        // With "," as separator, "1,2" is refused while "(1,2)" passes, its separator being inside
        // brackets. The scan gives the text's length when it finds none.
        const char separator = settings().calcSeparator;
        return text_scan::terminatorOutside(value, 0, std::string_view(&separator, 1),
                                            text_scan::Brackets::RoundAndSquare) == value.size();
    }

    std::string_view word(size_t n) const { return m_text.substr(m_words[n].start, m_words[n].end - m_words[n].start); }

    bool startsWith(const CommandName& name) const {
        // This check also keeps word(n) below within m_words, since word() does not test its
        // index.
        if (name.words.size() > m_words.size()) return false;
        for (size_t n = 0; n < name.words.size(); ++n) {
            if (!sameText(word(n), name.words[n], true)) return false;
        }
        return true;
    }

    /// The name of an external command is the longest run of words before "(" that the registry knows.
    bool parseExternalCommandLine() {
        std::string_view text = m_text;
        std::string_view comment;
        // The comment is split off first, so that neither a bracket nor the result word inside it
        // is taken for part of the call.
        if (const size_t marker = text.find(";;"); marker != std::string_view::npos) {
            comment = trimmed(text.substr(marker + 2));
            text = trimmed(text.substr(0, marker));
        }
        // Without a bracket the whole text may be the name. With one in first place the loop does
        // not run and no command is found.
        const size_t bracket = std::min(text.find('('), text.size());
        const ExternalName* external = nullptr;
        size_t nameEnd = 0;
        // Tests ever longer beginnings of the text: "Ab Cd(1)" asks for "Ab", then "Ab Cd". A
        // later find replaces an earlier one, which makes the longest known name win. Beginnings
        // only grow, so the loop can stop at the first one that is too long.
        for (size_t end = 0; end < bracket;) {
            end = text.find(' ', end + 1);
            if (end == std::string_view::npos || end > bracket) end = bracket;
            const std::string_view name = trimmed(text.substr(0, end));
            if (name.size() > kMaxExternalName) break;
            if (const ExternalName* found = externalsRegistry().findCommand(name)) {
                external = found;
                nameEnd = end;
            }
        }
        if (!external) return false;
        m_line.reset();
        m_line.setCommand(kExternalCallLine);
        std::string_view arguments = trimmed(text.substr(nameEnd));
        // Follows the reset, because it stores the line's value, and comes before the call is
        // built, because it shortens the arguments. On failure here or below, read() reports the
        // error left by the commands tried before.
        if (!readResult(arguments)) return false;
        // The call is stored under the external's id instead of its name, and always with
        // brackets: without arguments, "()" is added.
        const std::string call = fmt::format("{}{}", external->id, arguments.empty() ? "()" : arguments);
        if (m_line.setParameterFromText(m_context.scope, 0, kindByte(ParameterKind::CallArguments), call)) return false;
        if (!comment.empty()) setLineComment(m_line, comment);
        return true;
    }

    /// Takes "returns x" off the end of the arguments, making x the line's value.
    bool readResult(std::string_view& arguments) {
        const std::string word = upperText(resourceText(kResultPrefix));
        if (word.empty()) return true;
        const std::string text = upperText(arguments);
        // The last occurrence counts, as a whole word between blanks. If the word is "returns",
        // "(4) returns x" gives place 3; the result starts at 3 + 7 + 2 = 12, and "(4)" remains as
        // the arguments.
        const size_t at = text.rfind(" " + word + " ");
        if (at == std::string::npos) return true;
        const std::string_view result = trimmed(arguments.substr(at + word.size() + 2));
        const std::optional<ItemRef> item = itemNames().resolveItemName(m_context.scope, result);
        // A result that names no known item fails the whole call instead of being dropped.
        if (!item) return false;
        m_line.setValue(*item);
        arguments = trimmed(arguments.substr(0, at));
        return true;
    }

    LineError makeErrorLine(int16_t number, const TextFault& fault) {
        LineError error;
        // A fault inside a parameter says more than the general error, so it goes first, and its
        // message quotes the line.
        if (fault) {
            error = {fault.error, fmt::format("{}: {}", errorMessage(fault.error), m_text)};
        } else {
            error = {number, errorMessage(number)};
        }
        m_line.reset();
        // The error is returned in both cases; the setting only decides whether the line keeps its
        // original text or shows the message.
        if (m_context.keepBadLines) {
            m_line.setCommand(kCommentLine);
            m_line.setParameterBytes(0, {kPlainTextKind, asBytes(m_text)});
        } else {
            m_line.setCommand(kErrorLine);
            m_line.setParameterBytes(0, {kPlainTextKind, asBytes(error.message)});
        }
        return error;
    }

    CompileContext& m_context;
    std::string_view m_text;
    EditableCommandLine& m_line;
    std::vector<Word> m_words;
    int16_t m_error = 0;
    TextFault m_fault;
};

}  // namespace

LineError parseCommandText(CompileContext& context, std::string_view text, EditableCommandLine& line) {
    // Trimming comes first, so a line of blanks counts as empty and word offsets refer to the
    // trimmed text.
    return LineReader(context, trimmed(text), line).read();
}

}  // namespace pardo
