#include "runtime/sql/SqlText.h"

#include <cstring>

#include "runtime/foundation/text/LetterCase.h"

namespace pardo::sql {

std::string upperCopy(std::string_view text) {
    std::string result(text);
    for (char& character : result) character = upperChar(character);
    return result;
}

std::string_view fieldText(const char* field, size_t size) {
    return {field, strnlen(field, size)};
}

}  // namespace pardo::sql
