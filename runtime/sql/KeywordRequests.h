#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/foundation/items/ItemScope.h"
#include "runtime/foundation/text/Resources.h"

namespace pardo::sql {

/// The keyword requests of SQL text: "<", a keyword and ">", then an argument. Keyword n is recognised by its
/// resource text, upper case; keywords 28 to 32 are the statement markers that generate SQL from field lists.
namespace sql_keyword {
constexpr int32_t kFirstText = 3700;  ///< keyword 1
constexpr int kCount = 45;
constexpr int kFirstMarker = 28;
constexpr int kLastMarker = 32;

constexpr TextId text(int keyword) {
    return TextId{kFirstText - 1 + keyword};
}
}  // namespace sql_keyword

/// The keyword that `text` begins with (the part from "<" to the first ">", upper-cased), and where its argument
/// starts. 0 when it begins with no keyword, or with a marker: such text is statement text.
struct KeywordMatch {
    int keyword = 0;
    size_t argument = 0;
};
KeywordMatch matchSqlKeyword(std::string_view text);

/// A text that begins with a bracketed calculation, with the calculation's value in place of the brackets: the value
/// may make the text a keyword request. Any other text, and one whose calculation does not translate, as it is.
std::string expandLeadingCalculation(std::string_view text, const ItemScope& scope);

/// Performs request `keyword` with its argument; `whole` is the text it came in, which the module's own commands take.
/// False only for keyword 0, which is no request.
bool dispatchSqlKeyword(int keyword, std::string_view argument, std::string_view whole, const ItemScope& scope,
                        int16_t& status);

/// Performs `text` when it is a keyword request, on the active cursor (made when there is none) and its session.
/// False when it is statement text; `status` is the request's status, already mapped.
bool runSqlKeywordCommand(std::string_view text, const ItemScope& scope, int16_t& status);

}  // namespace pardo::sql
