#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "runtime/foundation/items/NotationObject.h"
#include "runtime/notation/NotationItem.h"

namespace pardo::paths {

/// How a path text is read.
struct ParseOptions {
    std::string_view terminators;          ///< Characters that end the path outside brackets and escapes.
    bool oneSegmentNeedsProperty = false;  ///< A path of one segment must be a "$" property.
};

/// A path read from text: its last item, which owns the chain, and where reading stopped.
struct ParsedPath {
    std::unique_ptr<NotationItem> last;
    size_t end = 0;
    Notation::TextError error;
};

/// Turns path text into a chain of items, resolving what can already answer. On an error the chain is gone and the
/// error gives the offending span, in the caller's text.
ParsedPath parseNotationPath(std::unique_ptr<NotationItem> start, const ItemScope& scope, std::string_view text,
                             size_t position, ParseOptions options);

/// The message of the latest argument-count error (error 101).
const std::string& argumentCountMessage();

/// The errors of path text.
namespace path_error {
inline constexpr ErrorCode kArgumentCount{101};
inline constexpr ErrorCode kBadNumber{806};
inline constexpr ErrorCode kUnclosedArguments{809};
inline constexpr ErrorCode kTextAfterArguments{830};
inline constexpr ErrorCode kUnclosedCalculation{831};
inline constexpr ErrorCode kUnknownProperty{834};
inline constexpr ErrorCode kNoPath{835};
inline constexpr ErrorCode kUnclosedEscape{837};
}  // namespace path_error

}  // namespace pardo::paths
