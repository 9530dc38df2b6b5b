/*
 * Maps what a server says of a column, its type name and its length text, to the runtime's own
 * types. A name's place among the resource texts is the index into a fixed table, so the two must
 * stay in the same order. Nothing is kept between calls, and neither function reports an error: an
 * unknown name becomes text and an unusable length gives nothing.
 */
#include "runtime/sql/ColumnTypes.h"

#include <charconv>

#include "runtime/foundation/text/NumberText.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/sql/SqlText.h"

namespace pardo::sql {
namespace {

constexpr int32_t kFirstTypeName = 8760;
constexpr int kTypeNames = 100;
/// A place of the list that names no type.
constexpr int kUnusedPlace = 13;
/// A number column whose values keep every decimal they have.
constexpr uint8_t kFloatingNumber = kFloatingDecimals;
constexpr uint8_t kFloating = 255;
constexpr uint8_t kDateAlone = 1;
constexpr uint8_t kTimeAlone = 6;
constexpr uint8_t kDateAndTime = 4;
constexpr uint8_t kLongSubtype = 32;

constexpr TypeDesc kText{DataType::Character, 0, kUndeclaredTextLength};

/// The type of each place of the list of type names, from 0.
constexpr TypeDesc kTypesByPlace[] = {
    kText,
    {DataType::Character, kNationalText, kUndeclaredTextLength},
    {DataType::Number, kFloatingNumber, 0},
    {DataType::Boolean, 0, 0},
    {DataType::Date, kDateAlone, 0},
    {DataType::Date, kTimeAlone, 0},
    {DataType::Sequence, 0, 0},
    {DataType::Picture, 0, 0},
    {DataType::Binary, 0, 0},
    {DataType::Date, kDateAndTime, 0},
    kText,
    kText,
    kText,
    kText,
    {DataType::Integer, kLongSubtype, 0},
    {DataType::Number, kLongSubtype, 0},
    {DataType::Integer, 0, 0},
    {DataType::Number, kFloatingNumber, 0},
    kText,
    {DataType::List, kFloating, 0},
};

}  // namespace

TypeDesc typeFromTypeName(std::string_view name) {
    const std::string asked = upperCopy(name);
    for (int place = 0; place < kTypeNames; ++place) {
        if (place == kUnusedPlace) continue;
        const std::string_view text = resourceText(TextId{kFirstTypeName + place});
        if (text.empty()) break;
        if (upperCopy(text) != asked) continue;
        // The table has 20 entries, so a name found at place 20 or later, up to 99, is text.
        return static_cast<size_t>(place) < std::size(kTypesByPlace) ? kTypesByPlace[place] : kText;
    }
    return kText;
}

std::optional<int32_t> parseColumnLength(std::string_view text) {
    int32_t length = 0;
    const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), length);
    // The whole text must be digits: "12a" stops early, a blank or a plus sign in front does not
    // parse, and a number too big for 32 bits comes back as a problem. Callers trim blanks first
    // where they may occur.
    if (problem != std::errc() || end != text.data() + text.size() || length < 0 || length > kUndeclaredTextLength)
        return std::nullopt;
    return length;
}

}  // namespace pardo::sql
