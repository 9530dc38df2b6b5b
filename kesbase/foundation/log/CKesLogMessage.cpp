/*
 * Fills placeholders from left to right, copying the text piece by piece.
 */
#include "kesbase/foundation/log/CKesLogMessage.h"

#include <string_view>

std::string CKesLogMessage::filledText() const {
    constexpr std::string_view kPlaceholder = "%s";
    std::string filled;
    std::string_view rest = text;
    for (const std::string& argument : arguments) {
        const size_t place = rest.find(kPlaceholder);
        if (place == rest.npos) break;
        filled.append(rest.substr(0, place)).append(argument);
        // The search goes on behind the placeholder: "%s-%s" with "%s" and "b" gives "%s-b".
        rest.remove_prefix(place + kPlaceholder.size());
    }
    return filled.append(rest);
}
