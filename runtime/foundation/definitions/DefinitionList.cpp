// DefinitionList: the definitions and their names.

#include "runtime/foundation/definitions/DefinitionList.h"

#include <algorithm>

#include "runtime/foundation/definitions/ItemNumberMap.h"
#include "runtime/foundation/definitions/SortedKeyIndex.h"
#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/foundation/text/LetterCase.h"

namespace pardo {
namespace {

constexpr TypeDesc kInteger{DataType::Integer};
constexpr TypeDesc kByte{DataType::Integer, kShortStorage};
constexpr TypeDesc kText{DataType::Character, 0, CountedString::kMaxCapacity};
constexpr TypeDesc kBinary{DataType::Binary};

// Entry n - 1 is the type of column n in the definition table itself; definitionColumns offers
// these as a list of their own.
constexpr TypeDesc kDefinitionColumns[] = {kInteger, kText,   kText,    kByte,   kBinary, kInteger,
                                           kBinary,  kBinary, kInteger, kBinary, kBinary, kInteger};
constexpr TypeDesc kIndexColumns[] = {kBinary, kText, kText};

// A packed type is its subtype, its data type and 16 bits of length; a packed reference is its flags and its number.
constexpr int kSubtypeShift = 24;
constexpr int kHighWordShift = 16;
constexpr int32_t kDefaultLengthMark = UINT16_MAX;
constexpr int32_t kDefaultTextLength = 10'000'000;

// Subtype 2, type code 1 and length 30 pack to 0x0201001E. Lengths are clamped to 16 bits, so
// 65535 and more are stored as the mark for the default length.
int32_t packType(const TypeDesc& type) {
    return static_cast<int32_t>(uint32_t{type.subtype} << kSubtypeShift |
                                static_cast<uint8_t>(type.type) << kHighWordShift |
                                std::clamp(type.length, 0, kDefaultLengthMark));
}

TypeDesc unpackType(uint32_t word) {
    if (word == 0) return {};
    TypeDesc type{static_cast<DataType>(static_cast<uint8_t>(word >> kHighWordShift)),
                  static_cast<uint8_t>(word >> kSubtypeShift), static_cast<uint16_t>(word)};
    // The mark stands for 10,000,000 in types of variable length and for 0 in the others.
    if (type.length == kDefaultLengthMark) type.length = isVariableLengthType(type.type) ? kDefaultTextLength : 0;
    return type;
}

Value calculationValue(Calculation calculation) {
    Value value;
    value.setCalculation(calculation);
    return value;
}

// A cell that holds something other than a calculation gives an empty one.
Calculation calculationIn(const Value& cell) {
    return cell.type() == DataType::Calculation ? Calculation::fromStored(cell.bytes()) : Calculation();
}

}  // namespace

DefinitionList::DefinitionList() = default;
DefinitionList::DefinitionList(BuiltIn builtIn) : m_builtIn(builtIn) {}
DefinitionList::DefinitionList(const DefinitionList& other) = default;
DefinitionList::~DefinitionList() = default;

// Assigning counts as a change, whereas the copy constructor takes over the other list's changed
// flag.
DefinitionList& DefinitionList::operator=(const DefinitionList& other) {
    copyDefinitionsFrom(other);
    m_indexes = other.m_indexes;
    m_connectionNames = other.m_connectionNames;
    m_classWord = other.m_classWord;
    m_classAccess = other.m_classAccess;
    m_lastParameter = other.m_lastParameter;
    return *this;
}

// Built on the first call and shared by all callers, hence const.
const DefinitionList& DefinitionList::definitionColumns() {
    static const DefinitionList columns(BuiltIn{"RDF", kDefinitionColumns});
    return columns;
}

const DefinitionList& DefinitionList::indexColumns() {
    static const DefinitionList columns(BuiltIn{"RDI", kIndexColumns});
    return columns;
}

// The name index goes along with the table, as its entries refer to definitions by number.
// Indexes, connection names and class values stay untouched.
void DefinitionList::copyDefinitionsFrom(const DefinitionList& other) {
    m_builtIn = other.m_builtIn;
    m_definitions = other.m_definitions;
    m_nameIndex = other.m_nameIndex;
    m_changed = true;
}

// The class word, class access and last parameter keep their values.
void DefinitionList::clearAll() {
    m_builtIn = {};
    m_definitions.clear();
    m_indexes.clear();
    m_connectionNames.clear();
    m_nameIndex = {};
    m_changed = true;
}

int DefinitionList::count() const {
    return m_builtIn.types.empty() ? m_definitions.rowCount() : static_cast<int>(m_builtIn.types.size());
}

void DefinitionList::setDefinitionCell(int n, int column, Value value) {
    if (n < 1) return;
    m_definitions.setCell(n, column, std::move(value));
    m_changed = true;
}

CountedString DefinitionList::getName(int n) const {
    // A built-in list makes up its names from prefix and number, such as RDF1. In an ordinary list
    // the types are empty, so this test always leads to the table.
    if (n < 1 || n > std::ssize(m_builtIn.types)) return m_definitions.cell(n, Name).toText();
    CountedString name(m_builtIn.namePrefix);
    name.append(intToText(n));
    return name;
}

void DefinitionList::setName(int n, std::string_view name) {
    if (n < 1) return;
    // The copy makes sure that the index and the cell get the same text.
    const CountedString newName(name);
    m_definitions.growTo(n);
    // Must run before the cell is written: getName still gives the old name here, which is the key
    // to take out of the index.
    renameInIndex(n, getName(n), newName);
    setDefinitionCell(n, Name, Value::ofText(newName));
}

CountedString DefinitionList::getDescription(int n) const {
    return m_definitions.cell(n, Description).toText();
}

void DefinitionList::setDescription(int n, std::string_view description) {
    setDefinitionCell(n, Description, Value::ofText(description));
}

TypeDesc DefinitionList::getType(int n) const {
    if (n >= 1 && n <= std::ssize(m_builtIn.types)) return m_builtIn.types[n - 1];
    // A number without a row counts as binary.
    return m_definitions.hasRow(n) ? unpackType(m_definitions.cell(n, Type).getInt()) : kBinary;
}

void DefinitionList::setType(int n, const TypeDesc& type) {
    setDefinitionCell(n, Type, Value::ofInt(packType(type)));
}

bool DefinitionList::isScalar(int n) const {
    const DataType type = getType(n).type;
    // Relies on the order of the DataType enumerators: everything from Character to Integer is
    // scalar.
    return type >= DataType::Character && type <= DataType::Integer;
}

// Keeps the shapes until the table's version or the built-in types change. The span points into
// that store, so a later rebuild can invalidate it.
std::span<const DefinitionList::ColumnShape> DefinitionList::columnShapes() const {
    const std::pair shapesOf{m_definitions.version(), m_builtIn.types.data()};
    if (m_shapesOf != shapesOf) {
        m_shapes.resize(count());
        for (int n = 1; n <= count(); ++n) m_shapes[n - 1] = {getType(n), getCount(n)};
        m_shapesOf = shapesOf;
    }
    return m_shapes;
}

int32_t DefinitionList::getCount(int n) const {
    const Value& cell = m_definitions.cell(n, Count);
    // A definition whose count was not set has a count of 1.
    return cell.hasPayload() ? cell.getInt() : 1;
}

void DefinitionList::setCount(int n, int32_t word) {
    setDefinitionCell(n, Count, Value::ofInt(word));
}

// The link is stored as a name and resolved at each call, so the answer depends on the current
// naming scope. Without a scope or a name there is no item.
std::optional<ItemRef> DefinitionList::getLinkedItem(int n) const {
    const CountedString name(asText(m_definitions.cell(n, LinkedItem).bytes()));
    const std::optional<ItemScope> scope = itemNames().currentNamingScope();
    return scope && !name.empty() ? itemNames().resolveItemName(*scope, name) : std::nullopt;
}

void DefinitionList::setLinkedItem(int n, const ItemRef& item) {
    setDefinitionCell(n, LinkedItem, Value::ofText(item.isEmpty() ? CountedString() : itemNames().getItemName(item)));
}

DefinitionList::Reference DefinitionList::getReference(int n) const {
    const int32_t word = m_definitions.cell(n, ParameterWord).getInt();
    // The number is the low 15 bits and the flags are the high 16: flags 2 and number 5 are stored
    // as 131077.
    return {static_cast<int16_t>(word & INT16_MAX), static_cast<int16_t>(word >> kHighWordShift)};
}

void DefinitionList::setReference(int n, Reference reference) {
    setDefinitionCell(n, ParameterWord,
                      Value::ofInt(reference.flags << kHighWordShift | (reference.number & INT16_MAX)));
}

int32_t DefinitionList::getAccess(int n) const {
    return m_definitions.cell(n, Access).getInt();
}

void DefinitionList::setAccess(int n, int32_t value) {
    setDefinitionCell(n, Access, Value::ofInt(value));
}

Calculation DefinitionList::getCalculation(int n) const {
    return calculationIn(m_definitions.cell(n, Formula));
}

void DefinitionList::setCalculation(int n, Calculation calculation) {
    setDefinitionCell(n, Formula, calculationValue(calculation));
}

Calculation DefinitionList::getExtraParameter(int n) const {
    return calculationIn(m_definitions.cell(n, ExtraParameter));
}

void DefinitionList::setExtraParameter(int n, Calculation parameter) {
    setDefinitionCell(n, ExtraParameter, calculationValue(parameter));
}

uint32_t DefinitionList::getFlags(int n) const {
    // Flags are stored inverted, so a stored 0 reads as all flags set. A missing or non-scalar
    // definition has none.
    return m_definitions.hasRow(n) && isScalar(n) ? ~static_cast<uint32_t>(m_definitions.cell(n, Flags).getInt()) : 0;
}

void DefinitionList::setFlags(int n, uint32_t flags) {
    // The row has to exist before isScalar looks at it, because a missing row would be taken for
    // binary.
    m_definitions.growTo(n);
    m_changed = true;
    if (isScalar(n)) setDefinitionCell(n, Flags, Value::ofInt(static_cast<int32_t>(~flags)));
}

// Empties the definition but keeps its number, so later definitions stay where they are. The name
// goes first, through setName, which also takes it out of the index.
void DefinitionList::clearDefinition(int n) {
    setName(n, {});
    m_definitions.clearRow(n);
}

void DefinitionList::deleteDefinition(int n) {
    if (!m_definitions.hasRow(n)) return;
    setName(n, {});
    m_definitions.deleteRow(n);
    // The definitions behind the deleted one move down, and their index entries follow: after
    // deleting 3, the entry for 5 says 4.
    SortedKeyIndex(m_nameIndex, kNameKeyLength).renumber(n + 1, INT16_MAX, -1);
}

void DefinitionList::copyDefinition(int n, const DefinitionList* source, int m) {
    // A source that is absent or has no such row clears the target.
    if (!source || !source->m_definitions.hasRow(m)) return clearDefinition(n);
    if (n < 1) return;
    const CountedString name = source->getName(m);
    // copyRow replaces the name cell without going through setName, so the index is brought up to
    // date first, while the old name can still be read.
    if (name != getName(n).view()) renameInIndex(n, getName(n), name);
    m_definitions.copyRow(n, source->m_definitions, m);
    m_changed = true;
}

// Builds the index on first use; an empty block means that it is not built. Unnamed definitions
// get no entry.
MemHandle& DefinitionList::nameIndexBlock() const {
    if (!m_nameIndex.empty()) return m_nameIndex;
    SortedKeyIndex index(m_nameIndex, kNameKeyLength);
    for (int n = 1; n <= count(); ++n) {
        if (isUnnamed(n)) continue;
        index.setKey(getName(n), n);
        index.insertKey();
    }
    // The binary form includes the index, so building it changes what would be stored, even though
    // the method is const.
    m_changed = true;
    return m_nameIndex;
}

// An entry is found by name and number together, so definitions that share a name keep separate
// entries. An empty new name only removes the old entry.
void DefinitionList::renameInIndex(int n, std::string_view oldName, std::string_view newName) {
    SortedKeyIndex index(nameIndexBlock(), kNameKeyLength);
    index.setKey(oldName, n);
    index.removeKey();
    index.setKey(newName, n);
    if (!newName.empty()) index.insertKey();
}

int DefinitionList::findByName(std::string_view name, bool ignoreCase) const {
    if (name.empty()) return 0;
    SortedKeyIndex index(nameIndexBlock(), kNameKeyLength);
    index.setKey(name, 0);
    // Keys have a fixed length, so different names can share one. Each candidate is therefore
    // compared by its full name, and the search goes on after a mismatch.
    for (auto position = index.search(); position; position = index.searchAfter(*position)) {
        const int n = index.numberAt(*position);
        if (sameText(getName(n), name, ignoreCase)) return n;
    }
    return 0;
}

int DefinitionList::findNextByName(std::string_view pattern, int position, bool ignoreCase, bool wholeName) const {
    for (int n = std::max(position, 0) + 1; n <= count(); ++n) {
        // An empty pattern matches the next definition, even an unnamed one, unless whole names
        // are wanted; then nothing matches it.
        if (pattern.empty() && !wholeName) return n;
        const CountedString name = getName(n);
        if (!name.empty() &&
            sameText(wholeName ? name.view() : name.view().substr(0, pattern.size()), pattern, ignoreCase))
            return n;
    }
    return 0;
}

// Clears named definitions that the map does not list as used. If that changed anything and
// compact is set, it also closes the gaps and turns the map into one from old to new numbers.
DefinitionList::Purge DefinitionList::purgeUnused(ItemNumberMap& used, bool compact) {
    Purge result;
    const int oldCount = count();
    for (int n = oldCount; n >= 1; --n) {
        if (isUnnamed(n)) {
            used.set(n, 0);
        } else if (used.lookup(n) == 0) {
            clearDefinition(n);
            result.changed = true;
        }
    }
    if (!result.changed || !compact) return result;

    int kept = 0;
    // With 1 and 3 used out of 3, the map becomes 1 to 1, 2 to 0 and 3 to 2. It must be complete
    // before the deletions, which read it.
    for (int n = 1; n <= std::max(oldCount, kMaxDefinitions); ++n)
        used.set(n, n <= oldCount && used.lookup(n) != 0 ? ++kept : 0);
    // Runs from the top, since each deletion moves the later definitions down and the map is read
    // by old numbers.
    for (int n = oldCount; n >= 1; --n) {
        if (used.lookup(n) == 0) deleteDefinition(n);
    }
    used.setMode(ItemNumberMap::Mode::TranslateInGroup);
    result.renumbered = true;
    return result;
}

/// 0 when there is none.
int DefinitionList::nextFreeSlot(int after) const {
    // The limit is not count(), so the slot may lie behind the last definition.
    for (int n = after + 1; n <= kMaxDefinitions; ++n) {
        if (isUnnamed(n)) return n;
    }
    return 0;
}

/// The name with the lowest number behind it that no definition has.
std::optional<CountedString> DefinitionList::unusedVariantOf(std::string_view name, bool ignoreCase) const {
    constexpr int kLastVariant = 999;
    for (int number = 1; number <= kLastVariant; ++number) {
        const CountedString digits = intToText(number);
        // The name is shortened to make room for the digits. If Total1 is taken the next try is
        // Total2; after 999 nothing is returned.
        CountedString variant(name.substr(0, CountedString::kMaxCapacity - digits.length()));
        variant.append(digits);
        if (findByName(variant, ignoreCase) == 0) return variant;
    }
    return std::nullopt;
}

// Brings the named definitions of the other list into this one and records in places where each
// went. Names added on the way count as present, so a name that occurs twice in the other list
// clashes with itself.
void DefinitionList::mergeFrom(const DefinitionList& other, ItemNumberMap& places, OnClash onClash, bool ignoreCase) {
    int lastTaken = 0;
    for (int m = 1, otherCount = other.count(); m <= otherCount; ++m) {
        const CountedString name = other.getName(m);
        if (name.empty()) continue;
        int n = findByName(name, ignoreCase);
        const auto variant = n != 0 && onClash == OnClash::Rename ? unusedVariantOf(name, ignoreCase) : std::nullopt;
        if (n == 0 || variant) {
            // The search resumes behind the last slot taken. When none is left n is 0, and places
            // records 0.
            n = nextFreeSlot(lastTaken);
            lastTaken = std::max(lastTaken, n);
            copyDefinition(n, &other, m);
            // The copy brings the clashing name along, so the variant is set afterwards.
            if (variant) setName(n, *variant);
        } else if (onClash == OnClash::Overwrite) {
            copyDefinition(n, &other, m);
        }
        // When neither a copy nor an overwrite took place, n is the existing definition of that
        // name, and the other list's number is mapped to it.
        places.set(m, n);
    }
}

}  // namespace pardo
