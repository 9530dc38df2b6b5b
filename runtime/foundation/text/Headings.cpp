#include "runtime/foundation/text/Headings.h"

#include "runtime/foundation/text/LetterCase.h"

namespace pardo {
namespace {

bool hasCharacterAt(std::string_view text, size_t position) {
    return position >= 1 && position <= text.size() && text[position - 1] != ' ';
}

/// A word and the spaces before it, as positions.
struct MarkedWord {
    int firstSpace;
    int first;
    int last;
};

MarkedWord wordAt(std::string_view text, int mark, int previousMark) {
    MarkedWord word{mark, mark, mark};
    while (word.first - 1 > previousMark && hasCharacterAt(text, word.first - 1)) --word.first;
    while (hasCharacterAt(text, word.last + 1)) ++word.last;
    word.firstSpace = word.first;
    while (word.firstSpace - 1 > previousMark && !hasCharacterAt(text, word.firstSpace - 1)) --word.firstSpace;
    return word;
}

}  // namespace

std::vector<uint8_t> markPositions(std::string_view marks, size_t count) {
    std::vector<uint8_t> positions;
    for (size_t i = 0; i < marks.size() && i < kMissingMark; ++i) {
        if (marks[i] == '$') positions.push_back(static_cast<uint8_t>(i + 1));
    }
    positions.resize(count, kMissingMark);
    return positions;
}

CountedString buildColumnHeadings(std::string_view headings, std::string_view marks, std::span<const uint8_t> columns) {
    const std::vector<uint8_t> positions = markPositions(marks, columns.size() + 1);
    CountedString line;
    for (size_t i = 0; i < columns.size(); ++i) {
        if (!hasCharacterAt(headings, positions[i])) continue;
        line.appendTabCode(columns[i], false);
        line.append(withoutSpaces(headings.substr(positions[i] - 1, positions[i + 1] - positions[i]), false, true));
    }
    return line;
}

CountedString tabifyByMarkers(std::string_view text, std::span<const uint8_t> positions, bool needTwoSpaces) {
    CountedString line(text);
    for (size_t i = positions.size(); i-- > 0;) {
        const int mark = positions[i];
        if (!hasCharacterAt(text, mark)) continue;
        const MarkedWord word = wordAt(text, mark, i == 0 ? 0 : positions[i - 1]);
        const int spaces = word.first - word.firstSpace;
        if (needTwoSpaces && spaces < 2) continue;

        const bool rightAligned = word.last - mark < mark - word.first;
        CountedString tabCode;
        tabCode.appendTabCode(rightAligned ? word.last + 1 : word.first, rightAligned);
        line.remove(word.firstSpace, spaces);
        line.insert(tabCode, word.firstSpace);
    }
    return line;
}

}  // namespace pardo
