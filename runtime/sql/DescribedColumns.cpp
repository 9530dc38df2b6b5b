/*
 * Builds the definitions of a result's columns from the texts a server gives for each, one
 * property at a time, and can store such definitions as a file class in a library. The type name
 * has to come before length, scale and display width, since these three read the type already set
 * and may ignore the text because of it. Unusable text is mostly passed over, leaving the column
 * as it was. Names are made unique in a separate step that belongs after all columns are named.
 */
#include "runtime/sql/DescribedColumns.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "runtime/datafiles/client/DataClient.h"
#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/library/definitions/ClassDefinitions.h"
#include "runtime/library/definitions/LibraryServices.h"
#include "runtime/sql/ColumnTypes.h"
#include "runtime/sql/SqlText.h"

namespace pardo::sql {
namespace {

constexpr int16_t kNoFileClass = 16210;
constexpr TextId kNotNullableText{8757};
/// The words that a display width follows.
constexpr TextId kWidthWords[] = {TextId{8758}, TextId{8759}};
/// Digits that would make a width beyond this are not read.
constexpr int kWidestReadWidth = 1000;
/// A character column shorter than its width shows in that width, a longer one in at most this many characters.
constexpr int kWidestTextWidth = 75;
constexpr std::string_view kUnnamed = "XXX";
constexpr char kFirstReplacement = 'X';
constexpr char kLaterReplacement = '_';
constexpr char kUniqueSuffix = 'X';

namespace property {
constexpr int kName = 1;
constexpr int kTypeName = 2;
constexpr int kLength = 3;
constexpr int kScale = 4;
constexpr int kNullFlag = 5;
constexpr int kDisplayWidth = 6;
constexpr int kDescription = 7;
}  // namespace property

/// Subtypes of numbers and integers that a scale may name.
constexpr uint8_t kScaleSubtypes[] = {0, 1, 2, 3, 4, 5, 6, 8, 10, 12, 14, 24};
/// The scales that combine with the subtype bit of long numbers.
constexpr uint8_t kLongScales[] = {0, 2, 32, 34};
constexpr uint8_t kLongBit = 32;

/// Letters, digits and underscores; a name does not start with a digit.
bool isColumnNameCharacter(char character, bool first) {
    const auto byte = static_cast<uint8_t>(character);
    const bool digit = character >= '0' && character <= '9';
    return byte >= 128 || character == '_' || (digit && !first) || (character >= 'A' && character <= 'Z') ||
           (character >= 'a' && character <= 'z');
}

std::string_view trimBlanks(std::string_view text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

template <typename List>
bool listHas(const List& list, uint8_t value) {
    for (const uint8_t entry : list)
        if (entry == value) return true;
    return false;
}

std::string unnamedName(int number) {
    return std::string(kUnnamed) + std::to_string(number);
}

}  // namespace

bool isScaleSubtype(int scale) {
    // The range check comes before the cast, which would otherwise turn 256 into 0, a listed
    // subtype.
    return scale >= 0 && scale <= UINT8_MAX && listHas(kScaleSubtypes, static_cast<uint8_t>(scale));
}

// Columns out of range and unknown properties are ignored with 0. Only a name can give another
// status.
int16_t DescribedColumns::describeColumnProperty(int column, int property, std::string_view text) {
    if (column < 1 || column > kMaxColumns) return 0;
    switch (property) {
        case property::kName: return setName(column, text);
        case property::kTypeName: m_definitions.setType(column, typeFromTypeName(trimBlanks(text))); return 0;
        case property::kLength: {
            TypeDesc type = m_definitions.getType(column);
            const std::optional<int32_t> length = parseColumnLength(trimBlanks(text));
            if (type.type == DataType::Character && length) {
                type.length = *length;
                m_definitions.setType(column, type);
            }
            return 0;
        }
        case property::kScale: setScale(column, trimBlanks(text)); return 0;
        case property::kNullFlag: {
            // Only the null flag of this word is replaced; its other bits are carried over.
            const int32_t word = m_definitions.getCount(column) & ~DefinitionList::kMustNotBeNull;
            const bool notNull = upperCopy(trimBlanks(text)) == upperCopy(resourceText(kNotNullableText));
            m_definitions.setCount(column, word | (notNull ? DefinitionList::kMustNotBeNull : 0));
            return 0;
        }
        case property::kDisplayWidth: setDisplayWidth(column, text); return 0;
        case property::kDescription: m_definitions.setDescription(column, text); return 0;
        default: return 0;
    }
}

namespace {

/// The number of digits behind one of the width words; blanks may stand among them.
std::optional<int> widthAfterWord(std::string_view text) {
    const std::string upper = upperCopy(text);
    for (const TextId word : kWidthWords) {
        const std::string prefix = upperCopy(resourceText(word));
        // A missing resource text must be skipped, because every text starts with an empty prefix.
        if (prefix.empty() || !std::string_view(upper).starts_with(prefix)) continue;
        int width = 0;
        bool digits = false;
        for (const char character : std::string_view(upper).substr(prefix.size())) {
            if (character == ' ') continue;
            if (character < '0' || character > '9') return std::nullopt;
            digits = true;
            const int next = width * 10 + (character - '0');
            // A digit that would pass the limit is dropped and reading goes on: "2000" is read as
            // 2, 20, 200, and its last 0 is left out, giving 200. "12 0" gives 120.
            if (next <= kWidestReadWidth) width = next;
        }
        if (digits) return width;
    }
    return std::nullopt;
}

}  // namespace

void DescribedColumns::setDisplayWidth(int column, std::string_view text) {
    const TypeDesc type = m_definitions.getType(column);
    if (type.type == DataType::Sequence) return;
    std::optional<int> width = widthAfterWord(text);
    if (!width) return;
    // Width 200 for a column of length 4000 becomes 75, but for a column of length 100 it stays
    // 200.
    if (type.type == DataType::Character && *width > kWidestTextWidth && *width < type.length) width = kWidestTextWidth;
    // Indexed by the column number itself, so place 0 is unused. The vector grows only as far as
    // the highest column given a width; displayWidth answers nothing beyond it.
    if (m_widths.size() <= static_cast<size_t>(column)) m_widths.resize(static_cast<size_t>(column) + 1);
    m_widths[static_cast<size_t>(column)] = width;
}

std::optional<int> DescribedColumns::displayWidth(int column) const {
    if (column < 1 || static_cast<size_t>(column) >= m_widths.size()) return std::nullopt;
    return m_widths[static_cast<size_t>(column)];
}

int16_t DescribedColumns::setName(int column, std::string_view text) {
    std::string name(trimBlanks(text));
    if (m_options.upperCaseNames) name = upperCopy(name);
    if (name.empty()) {
        name = unnamedName(column);
        // Remembered so that uniqueColumnNames can renumber a made-up name where it would add a
        // suffix to a real one.
        m_unnamed.push_back(column);
    }
    // With upper-casing off, "2nd name" becomes "Xnd_name": the leading digit turns into X and the
    // blank into an underscore.
    for (size_t at = 0; at < name.size(); ++at)
        if (!isColumnNameCharacter(name[at], at == 0)) name[at] = at == 0 ? kFirstReplacement : kLaterReplacement;
    m_definitions.setName(column, name);
    // The cleaned name is what gets resolved, and it is already stored by then, so the status does
    // not undo the naming.
    if (m_options.namesMustResolve && !itemNames().resolveItemName(m_scope, name)) return kNameNamesNoItem;
    return 0;
}

void DescribedColumns::setScale(int column, std::string_view text) {
    int32_t scale = 0;
    const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), scale);
    if (problem != std::errc() || end != text.data() + text.size() || scale < 0 || scale > UINT8_MAX) return;
    const auto bits = static_cast<uint8_t>(scale);
    TypeDesc type = m_definitions.getType(column);
    if (type.type == DataType::Date) {
        // A date type's subtype already says which parts it has, so the scale adds bits and does
        // not replace them.
        type.subtype |= bits;
    } else if (type.type == DataType::Number && (type.subtype & kLongBit) != 0 && listHas(kLongScales, bits)) {
        // Keeps the long bit: subtype 32 with scale 2 gives 34. The plain case below replaces the
        // subtype outright, so this one has to be tested first.
        type.subtype |= bits;
    } else if ((type.type == DataType::Number || type.type == DataType::Integer) && isScaleSubtype(bits)) {
        type.subtype = bits;
    } else {
        // A scale that does not suit the type, such as 7 for a number, changes nothing.
        return;
    }
    m_definitions.setType(column, type);
}

void DescribedColumns::uniqueColumnNames() {
    // New numbers start above the column count because XXX1 up to that count may already be the
    // made-up names of other columns. The counter is shared by all columns, so a number is not
    // tried twice.
    int nextUnnamed = m_definitions.count();
    const auto taken = [this](int before, const std::string& name) {
        for (int earlier = 1; earlier < before; ++earlier)
            if (upperCopy(m_definitions.getName(earlier).view()) == upperCopy(name)) return true;
        return false;
    };
    // Each column is compared only with those before it, which are already unique, so the first
    // holder keeps its name. Case is ignored: "NAME", "name", "NAME" become "NAME", "nameX",
    // "NAMEXX".
    for (int column = 2; column <= m_definitions.count(); ++column) {
        std::string name(m_definitions.getName(column).view());
        const bool unnamed = std::find(m_unnamed.begin(), m_unnamed.end(), column) != m_unnamed.end();
        while (taken(column, name)) name = unnamed ? unnamedName(++nextUnnamed) : name + kUniqueSuffix;
        m_definitions.setName(column, name);
    }
}

int16_t defineFileClass(const ItemScope& scope, std::string_view className, const DefinitionList& definitions) {
    Library* const library = scope.library;
    const std::string name(trimBlanks(className));
    if (!library || name.empty()) return kNoFileClass;
    ClassNumber number = 0;
    const std::optional<Library::ListedClass> found = library->findClass(name, ClassFilter{true, true});
    // A class of another kind with this name is left untouched. An existing file class keeps its
    // number and gets the new definitions.
    if (found && found->kind != LibraryClassKind::File) return kNoFileClass;
    if (found) {
        number = found->number;
    } else if (library->createClass(name, LibraryClassKind::File, number) != DataFileError::None) {
        return kNoFileClass;
    }
    DataFileError error = DataFileError::None;
    {
        // The inner block ends the view's life before the client is told to drop what it holds for
        // the class.
        ClassDefinitions view(*library, number, &error);
        if (error != DataFileError::None) return static_cast<int16_t>(error);
        view.setDefinitions(definitions);
        view.save(true);
    }
    library->client().dropClassData({.library = library}, static_cast<int32_t>(number));
    // A class that was found is not registered again; only a newly created one is.
    if (!found) registerFileClass(*library, number);
    return 0;
}

}  // namespace pardo::sql
