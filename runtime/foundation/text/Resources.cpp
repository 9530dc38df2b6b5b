/*
 * Finds numbered texts by binary search and cuts or fills them for their users. The other
 * functions all go through resourceText(), so an unknown number reaches them as an empty text
 * rather than an error.
 */
#include "runtime/foundation/text/Resources.h"

#include <algorithm>

#include "runtime/foundation/text/LetterCase.h"

namespace pardo {

std::string_view resourceText(TextId id) {
    const auto texts = allResourceTexts();
    const auto found = std::lower_bound(texts.begin(), texts.end(), id,
                                        [](const ResourceText& entry, TextId sought) { return entry.id < sought; });
    // lower_bound gives the first entry not below the number, which may be a different one, hence
    // the comparison.
    return found != texts.end() && found->id == id ? found->text : std::string_view();
}

void loadText(TextId id, CountedString& text) {
    text = resourceText(id).substr(0, text.capacity() - 1);
}

CountedString fillText(TextId id, std::string_view filling) {
    CountedString text(resourceText(id));
    // The extra one is the "$" itself, whose place becomes free: with 10 bytes of room left, 11
    // bytes of filling fit.
    text.substituteDollar(filling.substr(0, text.capacity() - text.length() + 1));
    return text;
}

char acceleratorLetter(TextId id) {
    const std::string_view text = resourceText(id);
    const size_t position = pascalFindChar('\\', text);
    // The position counts from 1, so as an index it already points behind the backslash: in
    // "Sa\ve" it is 3, the "v". A backslash at the very end has no letter.
    return position != 0 && position < text.size() ? upperChar(text[position]) : '\0';
}

std::string_view constantCategoryText(int property) {
    constexpr TextId kProperties{26000};
    const std::string_view text = resourceText(kProperties + property);
    return text.starts_with(':') ? text : text.substr(0, text.find(':'));
}

}  // namespace pardo
