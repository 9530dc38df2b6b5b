#include "runtime/sql/SqlText.h"

#include "runtime/foundation/text/LetterCase.h"

namespace pardo::sql {

std::string upperCopy(std::string_view text) {
    std::string result(text);
    for (char& character : result) character = upperChar(character);
    return result;
}

}  // namespace pardo::sql
