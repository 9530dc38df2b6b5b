#pragma once

#include <cstdint>
#include <string_view>

namespace pardo {

/// The mark that starts the comment of a method line where a word of the line begins with it.
inline constexpr std::string_view kLineCommentMark = ";;";

/// Whether reading a line would take a comment mark in the text for the start of the line's comment: one behind a
/// blank, a control character or a ";" (which ends a word), or one at the text's start when the text itself starts a
/// word of the line.
inline bool holdsCommentStart(std::string_view text, bool startsAWord) {
    constexpr auto kLastSpace = static_cast<uint8_t>(' ');
    for (size_t at = text.find(kLineCommentMark); at != std::string_view::npos;
         at = text.find(kLineCommentMark, at + 1)) {
        if (at == 0) {
            if (startsAWord) return true;
            continue;
        }
        const auto before = static_cast<uint8_t>(text[at - 1]);
        if (before <= kLastSpace || before == static_cast<uint8_t>(';')) return true;
    }
    return false;
}

}  // namespace pardo
