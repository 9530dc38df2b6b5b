/*
 * Shapes a text by setting its case, optionally cutting it, and spreading its characters over the
 * placeholders of the section chosen for it.
 */
#include "runtime/foundation/formats/TextFormat.h"

#include <algorithm>
#include <string>

#include "runtime/foundation/text/LetterCase.h"

namespace pardo {
namespace {

enum TextSection : size_t { Text, Empty, TextSectionCount };

constexpr std::string_view kTextSymbols = "&@UL<X";
constexpr std::string_view kTextPlaceholders = "&@";

/// The characters that a section prints: in its case, and cut to its placeholders if it says so.
std::string charactersFor(const FormatSection& section, std::string_view text) {
    const size_t places = section.count(kTextPlaceholders);
    // With X and three placeholders, abcdef is cut to def, or to abc when < is present. Without X
    // the excess is kept for shape() to place.
    if (section.has('X') && text.size() > places)
        text = text.substr(section.has('<') ? 0 : text.size() - places, places);
    std::string characters(text);
    if (section.has('U') || section.has('L'))
        std::ranges::transform(characters, characters.begin(), section.has('U') ? upperChar : lowerChar);
    return characters;
}

std::string shape(const FormatSection& section, std::string_view pending) {
    size_t placesLeft = section.count(kTextPlaceholders);
    const bool fromLeft = section.has('<');
    // Without placeholders the loop would never take any text, so it goes in whole, ahead of the
    // literals.
    std::string result(placesLeft == 0 ? pending : "");
    for (const FormatSection::Piece& piece : section.pattern) {
        if (piece.literal) result += piece.character;
        if (!piece.isOneOf(kTextPlaceholders)) continue;

        // The first placeholder also takes the characters for which there is none.
        --placesLeft;
        // Under @@@@, ab gives two spaces and then ab; with < the spaces come last. Under @@-@@,
        // abcdef gives abcd-ef, the first place taking 6 - 3 = 3 characters.
        const size_t taken = pending.size() > placesLeft ? pending.size() - placesLeft : fromLeft && !pending.empty();
        // An empty & place prints the section's padding character, or nothing when the section has
        // none.
        const char filler = piece.character == '@' ? ' ' : section.padding;
        if (taken == 0 && filler != 0) result += filler;
        result += pending.substr(0, taken);
        pending.remove_prefix(taken);
    }
    return result;
}

}  // namespace

TextFormat::TextFormat(std::string_view text) : DisplayFormat(text, TextSectionCount, kTextSymbols) {}

FormattedText TextFormat::formatText(std::string_view text) const {
    if (!canShape()) return {};
    const FormatSection* const chosen = section(text.empty() ? Empty : Text);
    // An empty text without a section of its own is applied as empty, while other text without one
    // is left unapplied.
    if (!chosen) return {.applied = text.empty()};
    return {shape(*chosen, charactersFor(*chosen, text)), chosen->colour, true};
}

}  // namespace pardo
