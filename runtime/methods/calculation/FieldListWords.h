#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

/// The stored bytes of a field-list element, which its writer and the expansion share.
namespace pardo::field_list {

/// Element types.
inline constexpr uint8_t kPlainItem = 2;
inline constexpr uint8_t kExclusion = 22;
inline constexpr uint8_t kNamesList = 23;  ///< a list whose lines name fields
inline constexpr uint8_t kRange = 24;
inline constexpr uint8_t kGroupByName = 25;
inline constexpr uint8_t kWord = 27;

/// A modifier is this byte and a code; older elements have the code in place of the type.
inline constexpr uint8_t kModifierLead = '$';
inline constexpr uint8_t kNumberModifier = 26;  ///< followed by the number, 16 bits big-endian
inline constexpr uint8_t kNamesModifier = 29;
inline constexpr uint8_t kNamesDescendingModifier = 30;
inline constexpr uint8_t kQueryModifier = 31;

inline constexpr bool isModifierCode(uint8_t code) {
    return code == kNumberModifier || code == kNamesModifier || code == kNamesDescendingModifier ||
           code == kQueryModifier;
}

/// The open end of a range: a reference to nothing.
inline constexpr uint8_t kEmptyReference[] = {128, 0};

/// The group of the items that stand for the words; a word's item number is its place.
inline constexpr int32_t kWordGroup = 122;

/// The place (from 1) among the words that may stand for fields of a word given as text or as a stored literal:
/// upper case, without blanks, quotes and control characters, at most 15 characters.
std::optional<int> fieldListWordNumber(std::string_view text);
/// Word k as the stored literal of its element.
std::string quotedFieldListWord(int number);
/// Word k as it is written in the list of words, blanks and all; empty for a place without a word.
std::string_view fieldListWord(int number);

}  // namespace pardo::field_list
