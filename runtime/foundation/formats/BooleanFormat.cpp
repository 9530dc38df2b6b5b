/*
 * Renders a boolean state by walking the pattern of the one section that suits it, copying
 * literals and replacing symbols with a word or letter for the truth value.
 */
#include "runtime/foundation/formats/BooleanFormat.h"

#include "runtime/foundation/values/Value.h"

namespace pardo {
namespace {

enum BooleanSection : size_t { True, False, NotSet, BooleanSectionCount };

constexpr std::string_view kBooleanSymbols = "1tyYTO";

constexpr TextId kOnText{780};
constexpr TextId kOffText{781};
constexpr TextId kTrueWord{782};
constexpr TextId kFalseWord{783};

std::string_view textOfSymbol(char symbol, bool truth) {
    switch (symbol) {
        case '1': return truth ? "1" : "0";
        case 't': return truth ? "T" : "F";
        case 'y': return truth ? "Y" : "N";
        case 'Y': return booleanText(booleanState(truth));
        case 'T': return resourceText(truth ? kTrueWord : kFalseWord);
        case 'O': return resourceText(truth ? kOnText : kOffText);
        default: return {};
    }
}

}  // namespace

BooleanFormat::BooleanFormat(std::string_view text) : DisplayFormat(text, BooleanSectionCount, kBooleanSymbols) {}

FormattedText BooleanFormat::formatState(BooleanState state) const {
    if (!canShape()) return {};
    const bool isSet = state != BooleanState::NotSet;
    const bool truth = state == BooleanState::True;
    // False borrows the true section when it has none of its own, so the format t alone prints T
    // or F. True has no such fallback and stays unapplied when the first section is empty.
    const FormatSection* const chosen = section(!isSet ? NotSet : truth || !section(False) ? True : False);
    // An unset value without a section counts as applied, with empty text.
    if (!chosen) return {.applied = !isSet};

    FormattedText result{.colour = chosen->colour, .applied = true};
    for (const FormatSection::Piece& piece : chosen->pattern) {
        if (piece.literal) {
            result.text += piece.character;
        } else if (isSet) {
            // The padding mark also comes through here and adds nothing.
            result.text += textOfSymbol(piece.character, truth);
        }
    }
    return result;
}

}  // namespace pardo
