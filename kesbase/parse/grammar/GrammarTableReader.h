#pragma once

#include <stdexcept>
#include <string_view>

#include "kesbase/parse/grammar/GrammarTables.h"

namespace kes {

/// A grammar table that is cut short, inconsistent or no grammar table at all.
class GrammarTableError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Decodes the bytes of a ".cgt" file (docs/grammar-tables.md). Throws GrammarTableError unless the
/// tables are complete and every index in them is in range.
GrammarTables readGrammarTables(std::string_view bytes);

}  // namespace kes
