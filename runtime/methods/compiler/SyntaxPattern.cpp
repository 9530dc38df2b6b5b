#include "runtime/methods/compiler/SyntaxPattern.h"

#include <algorithm>

#include "runtime/foundation/text/LetterCase.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/methods/compiler/CommandText.h"

namespace pardo {
namespace {

constexpr TextId kTwoValuesTemplate{2640};
constexpr TextId kValuePrefix{2641};
constexpr TextId kOtherValuePrefix{2649};
constexpr TextId kValueTemplateW{3371};
constexpr TextId kValueTemplateX{3372};
constexpr TextId kMainTemplate{3373};
constexpr TextId kResultWord{kResultWordText};

constexpr char kPlaceholder = '$';
/// A piece that the next inserted part replaces.
constexpr char kSlot = '\0';

using Piece = SyntaxPattern::Piece;
using Pieces = std::vector<Piece>;

/// The words of a text; each "$" becomes a field of the letter, or a slot when the letter is kSlot.
Pieces wordsOf(std::string_view text, int group, char letter = kSlot, char secondLetter = kSlot) {
    Pieces pieces;
    const std::string plain = stripAmpersands(text);
    size_t position = 0;
    int placeholders = 0;
    for (std::string_view word = nextWord(plain, position); !word.empty(); word = nextWord(plain, position)) {
        if (word.front() == kPlaceholder) {
            pieces.push_back({placeholders++ == 0 ? letter : secondLetter, {}, {}, group});
        } else {
            pieces.push_back({'S', upperText(word), std::string(word), group});
        }
    }
    return pieces;
}

/// Puts the part where the line text puts it: in the first slot, or behind what is there.
void insertPart(Pieces& pattern, Pieces part) {
    const auto slot = std::ranges::find(pattern, kSlot, &Piece::letter);
    if (slot == pattern.end()) {
        pattern.insert(pattern.end(), part.begin(), part.end());
        return;
    }
    const auto at = pattern.erase(slot);
    pattern.insert(at, part.begin(), part.end());
}

void append(Pieces& pattern, const Pieces& part) {
    pattern.insert(pattern.end(), part.begin(), part.end());
}

class PatternBuilder {
public:
    PatternBuilder(const CommandLayout& layout, CommandNumber command, bool withoutValueTemplate)
        : m_layout(layout), m_command(command), m_withoutValueTemplate(withoutValueTemplate) {}

    SyntaxPattern build() {
        SyntaxPattern pattern;
        m_pieces = wordsOf(resourceText(TextId{m_layout.nameText}), 0);
        pattern.nameWords = static_cast<size_t>(
            std::ranges::find_if(m_pieces, [](const Piece& piece) { return piece.letter != 'S'; }) - m_pieces.begin());
        if (m_layout.has(layout_position::kDeclaration)) {
            addDeclaration();
        } else if (m_layout.hasFlag(CommandLayout::Reversed)) {
            addMain();
            addOptions();
            addValues();
        } else {
            addValues();
            addOptions();
            addMain();
        }
        m_pieces.push_back({'K', {}, {}, newGroup()});
        std::erase_if(m_pieces, [](const Piece& piece) { return piece.letter == kSlot; });
        pattern.pieces = std::move(m_pieces);
        return pattern;
    }

private:
    int newGroup() { return ++m_groups; }

    void addDeclaration() {
        insertPart(m_pieces, {{'F', {}, {}, 0}});
        append(m_pieces, {{'T', {}, {}, newGroup()}});
        append(m_pieces, {{'I', {}, {}, newGroup()}});
    }

    void addValues() {
        using namespace layout_position;
        if (m_layout.has(kValue) && m_layout.has(kValue2)) {
            Pieces both = wordsOf(resourceText(kTwoValuesTemplate), 0, 'F', 'G');
            for (Piece& piece : both) {
                if (piece.letter != 'S') piece.group = newGroup();
            }
            append(m_pieces, both);
        } else if (m_layout.has(kValue)) {
            addValue();
        } else if (m_layout.has(kKeywordChoice)) {
            append(m_pieces, {{'D', {}, {}, newGroup()}});
        }
    }

    void addValue() {
        const int group = newGroup();
        Pieces value{{'F', {}, {}, group}};
        if (m_layout.hasFlag(CommandLayout::ValuePrefixV)) {
            const TextId prefix = m_layout.hasFlag(CommandLayout::ValuePrefixA) ? kOtherValuePrefix : kValuePrefix;
            append(m_pieces, wordsOf(resourceText(prefix), group));
        } else if (m_layout.hasFlag(CommandLayout::ValuePrefixA)) {
            append(m_pieces, wordsOf(resourceText(kOtherValuePrefix), group));
        } else if (m_layout.hasFlag(CommandLayout::ValueTemplateW) && !m_withoutValueTemplate) {
            value = wordsOf(resourceText(kValueTemplateW), group, 'F');
        } else if (m_layout.hasFlag(CommandLayout::ValueTemplateX)) {
            value = wordsOf(resourceText(kValueTemplateX), group, 'F');
        } else if (m_command == kExternalCallLine) {
            append(m_pieces, wordsOf(resourceText(kResultWord), group));
        }
        insertPart(m_pieces, std::move(value));
    }

    void addOptions() {
        using namespace layout_position;
        bool any = false;
        for (int option = 1; option <= 8; ++option) any |= m_layout.optionLabel(option) > 0;
        for (int radio = kFirstRadio; radio <= kLastRadio; ++radio) any |= m_layout.has(radio);
        if (any) append(m_pieces, {{'B', {}, {}, newGroup()}});
    }

    void addMain() {
        if (!m_layout.has(layout_position::kMain)) return;
        const int group = newGroup();
        const bool placed = std::ranges::find(m_pieces, kSlot, &Piece::letter) != m_pieces.end();
        const bool plain = placed || m_layout.hasFlag(CommandLayout::PlainMain) ||
                           m_layout.has(layout_position::kClassKind) || m_layout.has(layout_position::kMethodName);
        Pieces main{{plain ? 'C' : 'E', {}, {}, group}};
        if (m_layout.hasFlag(CommandLayout::MainTemplate)) {
            // In braces the template stands inside them, around the parameter.
            if (plain) {
                main = wordsOf(resourceText(kMainTemplate), group, 'C');
            } else {
                main.front().text = resourceText(kMainTemplate);
            }
        }
        insertPart(m_pieces, std::move(main));
    }

    const CommandLayout& m_layout;
    CommandNumber m_command;
    bool m_withoutValueTemplate;
    Pieces m_pieces;
    int m_groups = 0;
};

}  // namespace

bool SyntaxPattern::hasFields() const {
    return std::ranges::any_of(pieces.begin() + static_cast<ptrdiff_t>(nameWords), pieces.end(),
                               [](const Piece& piece) { return piece.letter != 'S' && piece.letter != 'K'; });
}

SyntaxPattern buildSyntaxPattern(const CommandLayout& layout, CommandNumber command, bool withoutValueTemplate) {
    return PatternBuilder(layout, command, withoutValueTemplate).build();
}

}  // namespace pardo
