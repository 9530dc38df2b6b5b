#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/library/definitions/ClassDefinitions.h"

namespace pardo {

/// The rules that keep the indexes of a file class consistent while its fields are edited. Each works on a
/// `ClassDefinitions` view and leaves its current definition as it found it; the current index may change.
///
/// A field's own index is the first index whose first component is the field. A sequence field is always indexed
/// and has no own index written for it.
namespace index_rules {

/// The longest key that an index keeps of a character field.
constexpr int kMaxKeyLength = 75;
constexpr int kMaxComponents = 9;
/// The index flag of an index that refuses a second record with the same key.
constexpr uint8_t kUniqueFlag = 1;

/// The key length that a textual field of this length may have: its length, at most 75.
int maxKeyLength(int32_t fieldLength);
/// Whether a field of the type may be indexed at all.
bool isIndexable(DataType type);

/// The definition numbers of the names between commas (blanks around a name trimmed, blanks inside it turned into
/// "_"). `unknown` gets the place of the first name that no definition has: its first character and its length.
struct NamedFields {
    std::vector<int> fields;
    std::optional<std::pair<size_t, size_t>> unknown;
};
NamedFields parseIndexFields(ClassDefinitions& definitions, std::string_view text);
/// The names of the index's component fields, joined by ",".
std::string indexFieldNames(ClassDefinitions& definitions, int index);

/// Another index than `except` with exactly these fields in this order; 0 when there is none.
int findSameIndex(ClassDefinitions& definitions, const std::vector<int>& fields, int except);

/// Whether an index other than the field's own lists the field among its components.
bool isInOtherIndexes(ClassDefinitions& definitions, int field);
/// Takes the field out of every index but its own, from the last component to the first.
void removeFromOtherIndexes(ClassDefinitions& definitions, int field);

/// Writes the fields as the components of the index: the first component keeps its key length when there is only
/// one, every one keeps its second option byte, and all get the component flag.
void writeComponents(ClassDefinitions& definitions, int index, const std::vector<int>& fields, bool componentFlag);

/// Stores the current definition's type. An own index that it keeps keeps its further components, its flags and
/// its name; the first component takes the type's key length.
void storeType(ClassDefinitions& definitions, const FieldType& type);

/// Sets or clears the indexed flag of the current definition (sequence fields stay indexed, types that cannot be
/// indexed stay not). Setting it names a still unnamed own index after the field and gives a textual field without
/// a key length its length, at most 75. Clearing it takes the field out of the other indexes first.
void setIndexed(ClassDefinitions& definitions, bool indexed);

}  // namespace index_rules

}  // namespace pardo
