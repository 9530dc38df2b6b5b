/*
 * Matches the words of a method line against one syntax pattern and fills the command line from
 * them. The search backtracks over optional groups and over the length of each field, calling the
 * field readers without a target so that neither the line nor the variable lists change. Once
 * everything fits, match() sets the target and runs the same readers again on the spans found.
 * Tokens made during the search are kept for each piece and used in that second reading.
 */
#include "runtime/methods/compiler/PatternMatcher.h"

#include <algorithm>

#include "runtime/datafiles/search/CalculationText.h"
#include "runtime/foundation/definitions/DefinitionList.h"
#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/foundation/text/CharMap.h"
#include "runtime/foundation/text/LetterCase.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/library/types/DataTypeTexts.h"
#include "runtime/methods/compiler/LineWords.h"

namespace pardo {
namespace {

constexpr CommandNumber kDeclareParameter = 360;
constexpr CommandNumber kDeclareLocal = 361;
constexpr CommandNumber kDeclareClassVariable = 362;
constexpr CommandNumber kDeclareLibraryVariable = 452;
constexpr TextId kFirstChoice{20461};
constexpr int kChoiceCount = 20;
constexpr uint8_t kCalculationKind = kindByte(ParameterKind::Calculation);
constexpr uint8_t kItemNameKind = kindByte(ParameterKind::ItemReference);
/// The longest name that a definition list keeps whole.
constexpr size_t kLongestName = CountedString::kMaxCapacity;
/// The first of the four radio buttons stores this number plus its place.
constexpr int32_t kRadioBase = 22;

/// A declaration's variables: which group, and which list they go to.
struct DeclaredGroup {
    int32_t group = 0;
    DefinitionList* list = nullptr;
};

// Parameters and local variables share one list and one group. For other commands the list stays
// null, and declare() then refuses the name.
DeclaredGroup declaredGroup(const CompileContext& context, int32_t kind) {
    switch (kind) {
        case kDeclareLocal:
        case kDeclareParameter: return {item_group::kLocalVariables, context.localVariables};
        case kDeclareClassVariable: return {item_group::kClassVariables, context.classVariables};
        case kDeclareLibraryVariable: return {item_group::kLibraryVariables, context.libraryVariables};
        default: return {};
    }
}

/// Reads the fields of a pattern from the text of one line. While the matcher backtracks, each field is only tried;
/// the fields of the match that is taken are then read again into the line, in order.
class FieldMatcher {
public:
    FieldMatcher(CompileContext& context, const CommandLayout& layout, const SyntaxPattern& pattern,
                 std::string_view text, const std::vector<Word>& words, EditableCommandLine& line)
        : m_context(context),
          m_layout(layout),
          m_pattern(pattern),
          m_text(text),
          m_line(line),
          m_words(words),
          m_groups(pattern.pieces.size() + 1, Undecided) {}

    // Pieces before nameWords are not looked at here; firstWord is the word that the first piece
    // behind them has to match. When the match fails the line is left as it was, since write()
    // does nothing without a target.
    bool match(size_t firstWord) {
        m_spans.assign(m_pattern.pieces.size(), {});
        m_tokens.resize(m_pattern.pieces.size());
        if (!matchFrom(m_pattern.nameWords, firstWord)) return false;
        // The command is carried over the reset, which clears away what the line held before.
        const CommandNumber command = m_line.command();
        m_line.reset();
        m_line.setCommand(command);
        m_target = &m_line;
        // Pattern order matters: a declared name sets m_declaredNumber, which a type or initial
        // value behind it needs to reach its definition.
        for (size_t n = m_pattern.nameWords; n < m_pattern.pieces.size(); ++n) {
            const auto& piece = m_pattern.pieces[n];
            // A group given up as absent may still have spans from its failed try, so its decision
            // is checked as well. An empty span is a value left out between its words.
            if (piece.letter != 'S' && m_groups[piece.group] != Absent && !m_spans[n].empty()) {
                m_piece = n;
                parseSyntaxField(piece.letter, m_spans[n], true);
            }
        }
        // Called once, after all fields are read, so the list is already complete with name, type
        // and initial value when it is stored.
        if (m_declared.list && m_context.declared) m_context.declared(m_declared.group);
        return true;
    }

    /// The first tokenising error met, for the message of a line that did not match.
    const TextFault& fault() const { return m_fault; }

private:
    // Whether an optional group is used. A decision holds for all pieces of the group, so either
    // they are all matched or all skipped.
    enum Decision : uint8_t { Undecided, Present, Absent };

    // Succeeds when pieces and words run out together. At the first piece of an optional group it
    // tries with the group, then without it: if the group's second piece fails, the search returns
    // to the first and skips both.
    bool matchFrom(size_t n, size_t word) {
        if (n == m_pattern.pieces.size()) return word == m_words.size();
        const auto& piece = m_pattern.pieces[n];
        if (piece.group != 0 && m_groups[piece.group] == Undecided) {
            m_groups[piece.group] = Present;
            if (matchPiece(n, word)) return true;
            m_groups[piece.group] = Absent;
            if (matchFrom(n + 1, word)) return true;
            // Undone before giving up, so that another span for an earlier piece starts with the
            // group open again.
            m_groups[piece.group] = Undecided;
            return false;
        }
        if (m_groups[piece.group] == Absent) return matchFrom(n + 1, word);
        return matchPiece(n, word);
    }

    // A fixed word takes exactly one word. A field takes one word at first and grows by one until
    // the rest of the pattern fits too, so the shortest span that works is taken.
    bool matchPiece(size_t n, size_t word) {
        const auto& piece = m_pattern.pieces[n];
        if (word < m_words.size() && piece.letter == 'S') {
            return sameText(textOf(word, word + 1), piece.word, true) && matchFrom(n + 1, word + 1);
        }
        for (size_t end = word + 1; end <= m_words.size(); ++end) {
            // Comes before the field is read, because reading may tokenise the text, and that
            // would be repeated for each length.
            if (!mayFollow(n + 1, end)) continue;
            const std::string_view field = textOf(word, end);
            m_piece = n;
            if (parseSyntaxField(piece.letter, field, false)) {
                m_spans[n] = field;
                if (matchFrom(n + 1, end)) return true;
            }
        }
        // The line text keeps the words around a value even when it has none.
        if ((piece.letter == 'F' || piece.letter == 'G') && isAmongWords(piece.group)) {
            m_spans[n] = {};
            return matchFrom(n + 1, word);
        }
        return false;
    }

    /// Whether what the pattern has from piece n on can start at the word: a cheap test that spares the fields
    /// the spans that nothing could follow.
    bool mayFollow(size_t n, size_t word) const {
        // Goes on past pieces whose group is still undecided, since they may be left out. A piece
        // that must be there ends the walk: if it cannot start at this word, nothing can.
        for (; n < m_pattern.pieces.size(); ++n) {
            const auto& piece = m_pattern.pieces[n];
            if (m_groups[piece.group] == Absent) continue;
            if (word < m_words.size() && canStartWith(piece, textOf(word, word + 1))) return true;
            if (piece.group == 0 || m_groups[piece.group] == Present) return false;
        }
        return word == m_words.size();
    }

    static bool canStartWith(const SyntaxPattern::Piece& piece, std::string_view word) {
        switch (piece.letter) {
            case 'S': return sameText(word, piece.word, true);
            case 'B':
            case 'T': return word.starts_with('(');
            case 'I': return word.starts_with('=');
            case 'K': return word.starts_with(";;") || word == ";";
            default: return true;
        }
    }

    bool isAmongWords(int group) const {
        return group != 0 && std::ranges::any_of(m_pattern.pieces, [&](const SyntaxPattern::Piece& piece) {
                   return piece.group == group && piece.letter == 'S';
               });
    }

    // Takes the stretch of the line from the first word up to, but not including, word end, with
    // the blanks between as written: 2 and 4 give words 2 and 3. The range must hold at least one
    // word.
    std::string_view textOf(size_t first, size_t end) const {
        return m_text.substr(m_words[first].start, m_words[end - 1].end - m_words[first].start);
    }

    // Serves the search and the final reading alike. Changes to the line go through write(), while
    // changes to the variable lists depend on commit; a reader that ignored this would leave
    // traces of tries that were given up.
    bool parseSyntaxField(char letter, std::string_view text, bool commit) {
        switch (letter) {
            case 'B': return readOptions(text);
            case 'C':
            case 'E': return readMain(text, m_pattern.pieces[m_piece].text);
            case 'I': return readInitialValue(text, commit);
            case 'D': return readChoice(text);
            case 'F': return readValue(text, commit, false);
            case 'G': return readValue(text, commit, true);
            case 'T': return readType(text, commit);
            case 'K': return readComment(text);
            default: return false;
        }
    }

    /// Changes the line once the match is taken; while fields are only tried there is none.
    template <class Change>
    void write(Change&& change) {
        if (m_target) change(*m_target);
    }

    /// The tokens of the current piece: those of its last try, which for the match that is taken is its own.
    Bytes tokens() const { return m_tokens[m_piece].bytes(); }

    /// Stores the text by the kind's converter as parameter n; with n negative only into tokens(). The tokens of
    /// a try are kept for the piece, and are what is stored when the match is taken.
    bool tokenise(uint8_t kind, std::string_view text, int parameter) {
        // With a target the text is not tokenised again: the search ended with this piece's last
        // try, so its tokens still belong to this span.
        if (!m_target && !tryTokens(kind, text)) return false;
        if (parameter >= 0) {
            write([&](EditableCommandLine& line) { line.setParameterBytes(parameter, {kind, tokens()}); });
        }
        return true;
    }

    bool tryTokens(uint8_t kind, std::string_view text) {
        if (!checkParameterText(kind, text)) return false;
        // Copied because the character map converts in place and the text is a view of the line.
        m_converted.assign(text);
        if (inboundMap().isActive()) {
            inboundMap().convertBuffer({reinterpret_cast<uint8_t*>(m_converted.data()), m_converted.size()});
        }
        const Notation::TextError error = calculationText().tokenizeText(
            m_context.scope, static_cast<CalculationKind>(kind), m_converted, m_tokens[m_piece]);
        if (error.code == ErrorCode::None) return true;
        // The first error is kept, and later tries do not overwrite it. A text that
        // checkParameterText() refuses leaves no fault here.
        if (!m_fault) m_fault = {static_cast<int16_t>(error.code), error.start, error.end};
        return false;
    }

    // Reads a list such as "(a, b)", blanks around the items being ignored. One unknown item makes
    // the whole field fail, while empty brackets match and set nothing.
    bool readOptions(std::string_view text) {
        if (!enclosedIn(text, '(', ')')) return false;
        std::string_view items = text.substr(1, text.size() - 2);
        while (!items.empty()) {
            const size_t comma = items.find(',');
            if (!setOption(trimmed(items.substr(0, comma)))) return false;
            items = comma == std::string_view::npos ? std::string_view() : items.substr(comma + 1);
        }
        return true;
    }

    bool setOption(std::string_view item) {
        // Check boxes are tried before radio buttons, so a label used by both sets the option. A
        // label of 0 or less means that the layout lacks this option.
        for (int option = 1; option <= 8; ++option) {
            const int32_t label = m_layout.optionLabel(option);
            if (label > 0 && sameWords(stripAmpersands(resourceText(TextId{label})), item)) {
                write([&](EditableCommandLine& line) { line.setOption(option); });
                return true;
            }
        }
        for (int radio = layout_position::kFirstRadio; radio <= layout_position::kLastRadio; ++radio) {
            if (m_layout.has(radio) && sameWords(stripAmpersands(resourceText(TextId{m_layout.label(radio)})), item)) {
                write([&](EditableCommandLine& line) {
                    // The first radio button gives 22 + 0 + 1 = 23, the fourth 26.
                    line.setNumber(kRadioBase + radio - layout_position::kFirstRadio + 1);
                });
                return true;
            }
        }
        return false;
    }

    uint8_t mainKind() const { return static_cast<uint8_t>(m_layout.mainKind); }

    /// The main parameter, plain or in braces; in braces it may stand in a template, whose words are taken off.
    bool readMain(std::string_view text, std::string_view wrapping) {
        // A comment is never taken as the main parameter, so the pattern's own comment piece can
        // have it.
        if (text.starts_with(";;")) return false;
        if (enclosedIn(text, '{', '}')) {
            text = trimmed(text.substr(1, text.size() - 2));
            if (!wrapping.empty() && !unwrap(text, wrapping)) return false;
        } else if (m_layout.has(layout_position::kClassKind) || m_layout.has(layout_position::kMethodName)) {
            // The line text shows the name of the method that the parameter names behind it, in braces.
            if (const size_t brace = text.rfind(" {"); brace != std::string_view::npos && text.back() == '}') {
                // Of "5 {name}" just "5" is left to be tokenised.
                text = trimmed(text.substr(0, brace));
            }
        }
        return tokenise(mainKind(), text, 0);
    }

    /// Takes the words of the template before and after its "$" off the text.
    static bool unwrap(std::string_view& text, std::string_view wrapping) {
        // With the template "on $ only" the text "on x only" becomes "x". A text that holds
        // nothing besides the template's words is refused, as is a template without "$".
        const size_t mark = wrapping.find('$');
        if (mark == std::string_view::npos) return false;
        const std::string_view before = trimmed(wrapping.substr(0, mark));
        const std::string_view after = trimmed(wrapping.substr(mark + 1));
        if (!before.empty()) {
            if (text.size() <= before.size() || !sameText(text.substr(0, before.size()), before, true)) return false;
            text = trimmed(text.substr(before.size()));
        }
        if (!after.empty()) {
            if (text.size() <= after.size() || !sameText(text.substr(text.size() - after.size()), after, true)) {
                return false;
            }
            text = trimmed(text.substr(0, text.size() - after.size()));
        }
        return true;
    }

    bool readInitialValue(std::string_view text, bool commit) {
        if (!text.starts_with('=')) return false;
        text = trimmed(text.substr(1));
        // The value is stored twice: as parameter 0 of the line and, below, as extra parameter of
        // the declared variable. An "=" with nothing behind it does not match.
        if (text.empty() || !tokenise(kCalculationKind, text, 0)) return false;
        if (commit && m_declared.list) {
            m_declared.list->setExtraParameter(m_declaredNumber,
                                               {static_cast<CalculationKind>(kCalculationKind), tokens()});
        }
        return true;
    }

    bool readChoice(std::string_view text) {
        for (int k = 0; k < kChoiceCount; ++k) {
            const std::string_view choice = resourceText(kFirstChoice + k);
            if (choice.empty()) break;
            // The digits at the end of a choice text are the number it stands for, the rest is its
            // name: "Red 5" is found as "Red" and stores 5. Texts without such digits are passed
            // over, and the first empty text ends the list.
            const size_t split = choice.find_last_not_of("0123456789");
            const auto number = wholeNumber(choice.substr(split == std::string_view::npos ? 0 : split + 1));
            if (number && sameWords(choice.substr(0, split + 1), text)) {
                write([&](EditableCommandLine& line) { line.setNumber(*number); });
                return true;
            }
        }
        return false;
    }

    // The order decides what a text means: a declaration first, then a whole number, then a
    // calculation in square brackets or a name text, and an item name last. A declaration's value
    // is thus never read as a number.
    bool readValue(std::string_view text, bool commit, bool second) {
        if (m_layout.has(layout_position::kDeclaration)) return declare(text, commit);
        if (const auto number = wholeNumber(text)) {
            // With a limit of 10, 0 and 10 pass while 11 and negative numbers fail the field; a
            // limit of 0 switches the check off.
            if (m_layout.valueLimit > 0 && (*number < 0 || *number > m_layout.valueLimit)) return false;
            write([&](EditableCommandLine& line) { second ? line.setNumber2(*number) : line.setNumber(*number); });
            return true;
        }
        if (m_layout.valueKind == value_kind::kInBrackets && enclosedIn(text, '[', ']')) {
            return storeCalculation(kCalculationKind, text.substr(1, text.size() - 2), second);
        }
        if (m_layout.valueKind == value_kind::kNameText) return storeCalculation(kNameTextKind, text, second);
        if (!checkParameterText(kItemNameKind, text)) return false;
        const std::optional<ItemRef> item = itemNames().resolveItemName(m_context.scope, text);
        if (!item) return false;
        write([&](EditableCommandLine& line) { second ? line.setValue2(*item) : line.setValue(*item); });
        return true;
    }

    bool storeCalculation(uint8_t kind, std::string_view text, bool second) {
        // The -1 keeps the tokens from going into a parameter; they go into the line's first or
        // second calculation instead.
        if (!tokenise(kind, text, -1)) return false;
        const Parameter calculation{kind, tokens()};
        write([&](EditableCommandLine& line) {
            second ? line.setCalculation2(calculation) : line.setCalculation(calculation);
        });
        return true;
    }

    /// A name that the list would keep only cut short, or a new one for a full list, is refused.
    bool declare(std::string_view name, bool commit) {
        if (name.find(' ') != std::string_view::npos || name.size() > kLongestName ||
            !checkParameterText(kItemNameKind, name))
            return false;
        m_declared = declaredGroup(m_context, m_layout.label(layout_position::kDeclaration));
        if (!m_declared.list) return false;
        DefinitionList& list = *m_declared.list;
        // A known name keeps its number and is accepted even when the list is full. The second
        // pass of a compile therefore meets the first pass's variables again without adding them
        // twice.
        const int known = list.findByName(name, true);
        if (known == 0 && list.count() >= DefinitionList::kMaxDefinitions) return false;
        // A try ends here with the list unchanged; otherwise each span tried as a name would leave
        // a variable behind.
        if (!commit) return true;
        m_declaredNumber = known;
        if (m_declaredNumber == 0) {
            // New variables go to the end: in a list of 4 the new one gets number 5. The test
            // against kMaxDefinitions above keeps this within the list.
            m_declaredNumber = list.count() + 1;
            list.setName(m_declaredNumber, name);
        }
        write([&](EditableCommandLine& line) {
            line.setValue(ItemRef(m_context.scope, m_declared.group, static_cast<int16_t>(m_declaredNumber)));
        });
        return true;
    }

    bool readType(std::string_view text, bool commit) {
        if (!enclosedIn(text, '(', ')')) return false;
        const std::optional<TypeDesc> type =
            typeNamed(trimmed(text.substr(1, text.size() - 2)), m_context.scope.library);
        if (!type) return false;
        // Relies on the name having been read before, which set m_declaredNumber; without a
        // declaration the type is just checked.
        if (commit && m_declared.list) m_declared.list->setType(m_declaredNumber, *type);
        return true;
    }

    bool readComment(std::string_view text) {
        if (!text.starts_with(";;")) return false;
        write([&](EditableCommandLine& line) { setLineComment(line, trimmed(text.substr(2))); });
        return true;
    }

    CompileContext& m_context;
    const CommandLayout& m_layout;
    const SyntaxPattern& m_pattern;
    std::string_view m_text;
    EditableCommandLine& m_line;
    // Null during the search; match() sets it once the pattern fits, and from then on write()
    // changes the line.
    EditableCommandLine* m_target = nullptr;
    std::string m_converted;
    // One for each piece, so that reading a later field does not overwrite the tokens of an
    // earlier one.
    std::vector<MemHandle> m_tokens;
    size_t m_piece = 0;
    const std::vector<Word>& m_words;
    // Indexed by group number. Entry 0 belongs to pieces outside any group and stays undecided, so
    // these are never skipped.
    std::vector<Decision> m_groups;
    // Views into m_text, so the line's text has to outlive the matcher.
    std::vector<std::string_view> m_spans;
    DeclaredGroup m_declared;
    int m_declaredNumber = 0;
    TextFault m_fault;
};

}  // namespace

// Looks for the text among the offered types. A full description wins at once; a short name is
// merely remembered, the first one found, and used when no full description fits.
std::optional<TypeDesc> typeNamed(std::string_view text, const Library* library) {
    const size_t split = text.find_last_of(' ');
    const auto length = split == std::string_view::npos ? std::nullopt : wholeNumber(text.substr(split + 1));
    std::optional<TypeDesc> byName;
    for (const OfferedType& offered : offeredTypes(library)) {
        const TypeDesc type = chosenType(offered.type);
        const CountedString full = describeDataType(offered.type, library, {.main = true, .detail = true});
        if (sameWords(full.view(), text)) return type;
        // For a type of variable length the last word may be a length of the user's own: with "50"
        // at the end, the words before it are compared and the type is given with length 50.
        if (length && isVariableLengthType(type.type) && sameWords(full.view(), text.substr(0, split))) {
            return TypeDesc{type.type, type.subtype, *length};
        }
        if (!byName && sameWords(describeDataType(offered.type, library).view(), text)) byName = type;
    }
    return byName;
}

LineMatch matchSyntaxPattern(CompileContext& context, const CommandLayout& layout, const SyntaxPattern& pattern,
                             std::string_view text, const std::vector<Word>& words, size_t firstWord,
                             EditableCommandLine& line) {
    // Each pattern gets a new matcher, so no decision, span or token is carried over from one
    // tried before.
    FieldMatcher matcher(context, layout, pattern, text, words, line);
    const bool matched = matcher.match(firstWord);
    // The fault may be set even when the line matched, left by a try that was given up; it tells
    // something only when matched is false.
    return {matched, matcher.fault()};
}

}  // namespace pardo
