#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

/// How the class editors read what is typed into their fields.
namespace pardo::editor_text {

/// Names and index names take "_" for each blank.
inline std::string withUnderscores(std::string text) {
    std::ranges::replace(text, ' ', '_');
    return text;
}

/// A whole number of at most nine digits within the bounds; nothing for any other text.
inline std::optional<int32_t> wholeNumber(std::string_view text, int32_t least, int32_t most) {
    constexpr size_t kMostDigits = 9;
    if (text.empty() || text.size() > kMostDigits ||
        !std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    const int32_t value = std::stoi(std::string(text));
    if (value < least || value > most) return std::nullopt;
    return value;
}

/// Results from here on are shown to the user; smaller ones pass quietly.
constexpr int32_t kFirstShownError = 100;

}  // namespace pardo::editor_text
