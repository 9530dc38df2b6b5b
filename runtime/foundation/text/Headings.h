#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "runtime/foundation/text/CountedString.h"

/// Column headings of the built-in lists. A heading is a resource text laid out with spaces; a second one, its
/// template, has a "$" in each column that matters. Both become one text with tab codes.
namespace pardo {

/// Each mark is where a heading starts; that heading is put at the mark's entry of `columns`.
CountedString buildColumnHeadings(std::string_view headings, std::string_view marks, std::span<const uint8_t> columns);

/// The position of a mark that the template lacks.
constexpr uint8_t kMissingMark = 255;

/// The positions of the template's first `count` marks.
std::vector<uint8_t> markPositions(std::string_view marks, size_t count);

/// Replaces the spaces before each marked word by a tab code that keeps the word where it is, aligned at the end that
/// is nearer to the mark. With `needTwoSpaces`, only words with two spaces before them are treated so.
CountedString tabifyByMarkers(std::string_view text, std::span<const uint8_t> positions, bool needTwoSpaces);

}  // namespace pardo
