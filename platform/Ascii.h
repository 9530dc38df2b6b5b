#pragma once

#include <algorithm>
#include <string>
#include <string_view>

/// Character classes and case for keywords, option names and protocol text; no locale has a say in them.
namespace platform::ascii {

constexpr bool isDigit(char32_t c) {
    return c >= '0' && c <= '9';
}
constexpr bool isUpper(char32_t c) {
    return c >= 'A' && c <= 'Z';
}
constexpr bool isLower(char32_t c) {
    return c >= 'a' && c <= 'z';
}
constexpr bool isLetter(char32_t c) {
    return isUpper(c) || isLower(c);
}
constexpr bool isLetterOrDigit(char32_t c) {
    return isLetter(c) || isDigit(c);
}
constexpr bool isSpace(char32_t c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

constexpr char toUpper(char c) {
    return isLower(c) ? static_cast<char>(c - 'a' + 'A') : c;
}
constexpr char toLower(char c) {
    return isUpper(c) ? static_cast<char>(c - 'A' + 'a') : c;
}

inline std::string upper(std::string_view text) {
    std::string result(text);
    for (char& c : result) c = toUpper(c);
    return result;
}

inline std::string lower(std::string_view text) {
    std::string result(text);
    for (char& c : result) c = toLower(c);
    return result;
}

constexpr bool equalsNoCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) { return toLower(x) == toLower(y); });
}

constexpr bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    return equalsNoCase(text.substr(0, prefix.size()), prefix);
}

/// The text without the white space at either end.
constexpr std::string_view trim(std::string_view text) {
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    return text;
}

/// Orders the keys of a map without regard to case.
struct LessNoCase {
    using is_transparent = void;
    constexpr bool operator()(std::string_view a, std::string_view b) const {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
            return std::char_traits<char>::lt(toLower(x), toLower(y));
        });
    }
};

}  // namespace platform::ascii
