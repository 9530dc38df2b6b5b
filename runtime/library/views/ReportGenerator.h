#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/foundation/items/ItemRef.h"
#include "runtime/library/views/ItemFonts.h"

namespace pardo {

class RowTableSource;
struct TypeDesc;

/// What a field's format text says of its column: a width, an alignment, decimals and the options of the other
/// letters of the format letters (text 716), one bit per letter position.
struct FieldFormat {
    static constexpr int kNoAlignment = -1;
    static constexpr int kNoDecimals = -1;

    int32_t width = 0;  ///< 0: none given
    int alignment = kNoAlignment;
    int decimals = kNoDecimals;
    uint32_t options = 0;
};

/// Reads a format letter by letter, upper-cased, against the format letters: digits make the width, kept when it
/// lies between 1 and 30000.
FieldFormat parseFieldFormat(std::string_view format);

/// The print fields of a query class, from which a report's columns are generated: its lines of fields that are not
/// left out, at most 240, each with the flag that asks for its total.
class ReportGenerator {
public:
    static constexpr size_t kMaxPrintFields = 240;
    /// The characters of a column taken from a field's type.
    static constexpr int32_t kLongestType = 240;
    static constexpr int32_t kNarrowestColumn = 7;
    static constexpr int32_t kWidestColumn = 40;
    /// Report units (thousandths of an inch) that no column may reach.
    static constexpr int32_t kWidestReport = 30000;

    struct PrintField {
        int row = 0;
        ItemRef field;
        bool total = false;
        /// The line's label, which heads the column in place of the field's name, and its format.
        std::string label;
        std::string format;
    };

    explicit ReportGenerator(RowTableSource& query);

    const std::vector<PrintField>& fields() const { return m_fields; }
    size_t totalCount() const { return m_totals; }

    /// The characters of a field's column: the width of its format when that gives one, else its type's display
    /// width within 7 to 40.
    static int32_t columnCharacters(const TypeDesc& type, std::string_view format);

    /// The width of the text, and of `count` digits, in the font as the screen shows it, in report units
    /// (thousandths of an inch), at most the report's width.
    static int32_t textWidthInUnits(const ItemFont& font, std::string_view text);
    static int32_t digitWidthInUnits(const ItemFont& font, int32_t count);

private:
    std::vector<PrintField> m_fields;
    size_t m_totals = 0;
};

}  // namespace pardo
