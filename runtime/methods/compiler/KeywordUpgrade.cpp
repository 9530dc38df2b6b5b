/*
 * Turns text lines that begin with a keyword in angle brackets into commands of their own, by a
 * table of keyword texts. For each row of a method list the code is loaded, each line of the two
 * text commands goes through a LineUpgrade that changes it in place, and the code is written back
 * when a line changed. The method's local variables go into the scope before the first line is
 * read, because texts are detokenised and tokenised again in that scope.
 */
#include "runtime/methods/compiler/KeywordUpgrade.h"

#include <optional>
#include <string>

#include "runtime/datafiles/search/CalculationText.h"
#include "runtime/foundation/text/CharMap.h"
#include "runtime/foundation/text/LetterCase.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/methods/calculation/ParameterKind.h"
#include "runtime/methods/code/MethodCode.h"
#include "runtime/methods/compiler/CommandText.h"
#include "runtime/methods/scope/MethodList.h"
#include "runtime/methods/scope/MethodScope.h"

namespace pardo {
namespace {

constexpr CommandNumber kTextLine = 97;
// Row 3740 also produces this command, so an upgraded line is looked at again by the next run. It
// then stays as it is unless its remaining text starts with "<".
constexpr CommandNumber kSqlLine = 478;
/// What a line of an unknown keyword becomes: a comment line that holds its text.
constexpr CommandNumber kUnknownKeywordLine = 473;
/// How much of the line is compared with the keywords, and searched for the choice words behind one.
constexpr size_t kKeywordWidth = 15;
constexpr std::string_view kCommentSeparator = " // ";
constexpr uint8_t kSqlText = kindByte(ParameterKind::SqlText);
constexpr uint8_t kFieldList = kindByte(ParameterKind::FieldList);
constexpr uint8_t kPlainText = kindByte(ParameterKind::PlainText);

/// The choice words of a row: texts whose place gives the line's number, the first being the default.
struct ChoiceWords {
    int32_t firstText = 0;
    int count = 0;
    int32_t firstNumber = 23;
};

// Texts 3354, 3355 and 3356 stand for the numbers 23, 24 and 25.
constexpr ChoiceWords kSortChoices{3354, 3, 23};
constexpr ChoiceWords kLockChoices{3321, 2, 23};

/// A run of keyword texts and the commands they become, one after the other.
struct KeywordRow {
    // The place of the matched text in the run is added to firstCommand: in {3700, 3705, 231} text
    // 3702 gives command 233. The texts and commands of a row must therefore stay in the same
    // order.
    int32_t firstText;
    int32_t lastText;
    CommandNumber firstCommand;  ///< 0: the line stays as it is
    // When false, the text behind the keyword is not stored as parameter 0; it remains readable in
    // the line's comment.
    bool takesText = true;
    uint8_t kind = kSqlText;
    std::optional<int32_t> number = std::nullopt;
    ChoiceWords choices = {};
    bool clearsOption1 = false;
};

// The rows are searched from top to bottom and the first keyword that fits wins. Several keywords
// may lead to one command and differ in the number alone: 3725 and 3735 both give 416, with 23 and
// 24.
constexpr KeywordRow kRows[] = {
    {3700, 3705, 231},
    {3706, 3708, 237, false},
    {3709, 3712, 370, false},
    {3713, 3713, 374, false, kSqlText, std::nullopt, kSortChoices},
    {3714, 3714, 375, false},
    {3715, 3715, 376, false, kSqlText, std::nullopt, kSortChoices},
    {3716, 3716, 377, true, kSqlText, std::nullopt, {}, true},
    {3717, 3717, 378, true, kFieldList, std::nullopt, {}, true},
    {3718, 3718, 379, false},
    {3719, 3719, 410},
    {3720, 3721, 411, false},
    {3722, 3722, 413, false, kSqlText, std::nullopt, kLockChoices},
    {3723, 3723, 414, false},
    {3724, 3724, 415, false, kSqlText, 23},
    {3725, 3725, 416, true, kSqlText, 23},
    {3726, 3726, 417},
    {3727, 3731, 0},
    {3732, 3734, 474},
    {3735, 3735, 416, true, kSqlText, 24},
    {3736, 3736, 477},
    {3737, 3737, 415, false, kSqlText, 24},
    {3738, 3739, 470},
    {3740, 3740, 478},
    {3743, 3743, 479},
};

struct Keyword {
    const KeywordRow* row;
    int32_t text;
};

// Compares upper-case forms, and the keyword needs to be just the beginning of the text. The text
// is cut to 15 characters first, so a longer keyword cannot match. Empty resource texts are
// skipped, since any text starts with an empty one and the first such row would catch every line.
std::optional<Keyword> findKeyword(std::string_view text) {
    const std::string front = upperText(text.substr(0, kKeywordWidth));
    for (const KeywordRow& row : kRows) {
        for (int32_t id = row.firstText; id <= row.lastText; ++id) {
            const std::string keyword = upperText(resourceText(TextId{id}));
            if (!keyword.empty() && front.starts_with(keyword)) return Keyword{&row, id};
        }
    }
    return std::nullopt;
}

// Finds a choice word anywhere in the first 15 characters behind the keyword, not just at their
// start. Earlier words win, and without a hit the first number is given: for kLockChoices the
// second word gives 24, no word gives 23.
int32_t chosenNumber(const ChoiceWords& choices, std::string_view behind) {
    const std::string searched = upperText(behind.substr(0, kKeywordWidth));
    for (int k = 0; k < choices.count; ++k) {
        const std::string word = upperText(resourceText(TextId{choices.firstText + k}));
        if (!word.empty() && searched.find(word) != std::string::npos) return choices.firstNumber + k;
    }
    return choices.firstNumber;
}

class LineUpgrade {
public:
    LineUpgrade(const ItemScope& scope, EditableCommandLine& line) : m_scope(scope), m_line(line) {}

    /// False when the line is to stay as it is.
    bool apply() {
        const Parameter main = m_line.getParameter(0);
        std::string text(calculationText().detokenizeText(m_scope, main.asCalculation()).text());
        if (outboundMap().isActive())
            outboundMap().convertBuffer({reinterpret_cast<uint8_t*>(text.data()), text.size()});
        if (text.empty() || text.front() != '<') return false;
        const std::optional<Keyword> keyword = findKeyword(text);
        if (!keyword) {
            // The comment is copied out before reset(), which empties the line.
            const std::string comment = commentText();
            m_line.reset();
            m_line.setCommand(kUnknownKeywordLine);
            m_line.setParameterBytes(0, {kPlainText, asBytes(text)});
            if (!comment.empty()) m_line.setParameterBytes(kCommentParameter, {kPlainText, asBytes(comment)});
            return true;
        }
        // The keyword is known, but its row keeps such lines; nothing of the line has been changed
        // yet.
        if (keyword->row->firstCommand == 0) return false;
        upgradeKeywordLine(*keyword, text);
        return true;
    }

private:
    std::string commentText() const { return std::string(asText(m_line.getParameter(kCommentParameter).bytes)); }

    void upgradeKeywordLine(const Keyword& keyword, const std::string& text) {
        const KeywordRow& row = *keyword.row;
        // Without a closing ">" the rest counts as empty: no choice word is found and no parameter
        // is stored, while the whole text still goes into the comment.
        const size_t close = text.find('>');
        std::string_view rest =
            close == std::string::npos ? std::string_view() : std::string_view(text).substr(close + 1);
        // The former text is put behind a comment that the line already had: "note" and "<word>
        // rest" become "note // <word> rest".
        std::string comment = commentText();
        if (!comment.empty()) comment += kCommentSeparator;
        comment += text;

        const CommandNumber command = static_cast<CommandNumber>(row.firstCommand + (keyword.text - row.firstText));
        m_line.reset();
        m_line.setCommand(command);
        // Searched before the rest is trimmed, so blanks behind the ">" count towards the 15
        // characters.
        if (row.choices.count > 0) m_line.setNumber(chosenNumber(row.choices, rest));
        if (row.number) m_line.setNumber(*row.number);
        rest = trimmed(rest);
        if (row.clearsOption1) m_line.clearOption(1);
        // Must come after clearOption(1) above, which the row of this command asks for; the other
        // way round the option set for "+" would be lost.
        if (command == kStoreFieldsCommand && rest.starts_with('+')) {
            m_line.setOption(1);
            rest = trimmed(rest.substr(1));
        }
        if (row.takesText && !rest.empty()) {
            // A rest that cannot be tokenised does not stop the upgrade. The command is changed
            // all the same, and the reason is added to the comment behind the former text.
            if (const TextFault fault = m_line.setParameterFromText(m_scope, 0, row.kind, rest)) {
                comment += kCommentSeparator;
                comment += resourceText(TextId{fault.error});
            }
        }
        // Stored last, because the fault text may have been added just before.
        m_line.setParameterBytes(kCommentParameter, {kPlainText, asBytes(comment)});
    }

    /// Its text may start with "+", which sets its first option.
    static constexpr CommandNumber kStoreFieldsCommand = 378;

    const ItemScope& m_scope;
    EditableCommandLine& m_line;
};

bool upgradeMethod(MethodList& methods) {
    MethodEditBuffer code;
    // Code that does not load is left alone and counts as unchanged.
    if (code.load(methods.codeBytes()) != MethodError::None) return false;
    MethodScope scope(methods.library(), methods.classNumber(), methods.methodNumber());
    scope.setLocalVariables(methods.localVariables());
    bool changed = false;
    EditableCommandLine line;
    for (int n = 1; n <= code.lastLine(); ++n) {
        code.loadLine(n, line);
        if (line.command() != kTextLine && line.command() != kSqlLine) continue;
        if (!LineUpgrade(scope.itemScope(), line).apply()) continue;
        code.storeLine(n, line);
        changed = true;
    }
    if (changed) (void)methods.writeRowCode(methods.methodNumber(), code.codeBytes(), &scope.localVariables());
    return changed;
}

}  // namespace

bool upgradeKeywordLines(MethodList& methods) {
    bool changed = false;
    for (int index = 0; index < methods.rowCount(); ++index) {
        // upgradeMethod() reads code, variables and method number of the selected row, so the
        // selection has to come first.
        methods.selectRow(index);
        // "|=" calls upgradeMethod() for each row, even after one has changed; "||" would stop at
        // the first change.
        changed |= upgradeMethod(methods);
    }
    return changed;
}

void MethodLibraryHost::upgradeMethods(Library& library, ClassNumber /*number*/, RowValue& classData) {
    // The row belongs to the caller, so the shared pointer gets a deleter that does nothing.
    MethodList methods(std::shared_ptr<RowValue>(&classData, [](RowValue*) {}), &library);
    upgradeKeywordLines(methods);
}

}  // namespace pardo
