/*
 * Reads the spellings of option keywords out of resource texts of the form "first$second$$short".
 * One walk, driven by the order table and an iterator that the caller holds, yields the long
 * spellings one at a time, and matching is that walk stopped at the first hit. The order of the
 * table therefore decides which keyword wins, and a code absent from it is never walked, though
 * its spelling can still be asked for.
 */
#include "runtime/foundation/text/OptionKeywords.h"

#include <iterator>

#include "runtime/foundation/text/LetterCase.h"
#include "runtime/foundation/text/Resources.h"

namespace pardo {
namespace {

constexpr TextId kKeywordTexts{22100};
constexpr char kSpellingSeparator = '$';
constexpr std::string_view kShortSpellingMark = "$$";

/// The order in which spellings are tried: a keyword whose spelling begins another's comes after it.
constexpr uint8_t kKeywordOrder[] = {11, 13, 14, 20, 10, 12, 22, 16, 21, 15, 23, 24,
                                     25, 17, 26, 27, 28, 29, 40, 41, 1,  3,  2,  4};

std::string_view keywordText(int code) {
    if (code < 0 || code > kLastOptionKeyword) return {};
    return resourceText(kKeywordTexts + code);
}

/// The spellings of a keyword, without its short spelling.
std::string_view spellingsOf(int code) {
    const std::string_view text = keywordText(code);
    return text.substr(0, text.find(kShortSpellingMark));
}

std::string_view firstOf(std::string_view spellings) {
    return spellings.substr(0, spellings.find(kSpellingSeparator));
}

}  // namespace

std::string_view optionKeywordSpelling(int code, bool shortForm) {
    if (!shortForm) return firstOf(spellingsOf(code));
    const std::string_view text = keywordText(code);
    const size_t mark = text.find(kShortSpellingMark);
    return mark == std::string_view::npos ? std::string_view{} : firstOf(text.substr(mark + kShortSpellingMark.size()));
}

bool nextOptionKeywordSpelling(OptionKeywordIterator& at, std::string_view& spelling, int& code, bool optionsOnly) {
    // The iterator stays on the current keyword after a hit, so the next call goes on inside the
    // same text. The position returns to 0 only when the entry advances.
    for (; at.entry < std::size(kKeywordOrder); ++at.entry, at.position = 0) {
        code = kKeywordOrder[at.entry];
        if (optionsOnly && !isOptionKeyword(code)) continue;
        const std::string_view spellings = spellingsOf(code);
        if (at.position >= spellings.size()) continue;
        spelling = firstOf(spellings.substr(at.position));
        // Steps over the separator as well. After the last spelling this lands one past the end,
        // which the size test above catches on the next call.
        at.position += spelling.size() + 1;
        return true;
    }
    return false;
}

std::optional<OptionKeywordMatch> matchOptionKeyword(std::string_view text) {
    OptionKeywordIterator at;
    std::string_view spelling;
    int code = 0;
    while (nextOptionKeywordSpelling(at, spelling, code, true)) {
        // An empty spelling would match any text. Nothing checks what follows the spelling, so a
        // longer word that begins with a keyword matches too; the returned length tells the caller
        // where the rest starts.
        if (!spelling.empty() && text.size() >= spelling.size() &&
            sameText(text.substr(0, spelling.size()), spelling, true))
            return OptionKeywordMatch{static_cast<uint8_t>(code), spelling.size()};
    }
    return std::nullopt;
}

}  // namespace pardo
