#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/foundation/core/Error.h"
#include "runtime/foundation/definitions/IndexDescriptor.h"
#include "runtime/foundation/items/ItemRef.h"
#include "runtime/foundation/values/Value.h"

namespace pardo {

class ItemNumberMap;
class ListValue;

/// The definitions of a set of named items: the fields of a file class, the variables of a method, the columns of a
/// row or list. A file class adds its indexes and the names of the classes that it is connected to. The stored form
/// is in docs/formats/definition-lists.md.
///
/// Definitions, indexes and components are numbered from 1. Getters answer neutral values past the end; setters grow
/// the list, ignore numbers below 1 and mark it changed. Views last until the next call on the list.
class DefinitionList {
public:
    /// The most definitions that a class or a list can have.
    static constexpr int kMaxDefinitions = 400;

    /// Bits of a definition's count word.
    static constexpr int32_t kMustNotBeNull = 1;
    static constexpr int32_t kEmptyReadsAsNull = 2;

    /// A parameter's position (0 to 32767) and its flags.
    struct Reference {
        int16_t number = 0;
        int16_t flags = 0;
        bool operator==(const Reference&) const = default;
    };

    DefinitionList();
    DefinitionList(const DefinitionList& other);
    DefinitionList& operator=(const DefinitionList& other);
    ~DefinitionList();

    void assign(const DefinitionList& other) { *this = other; }
    /// Replaces the definitions and keeps the indexes and connections.
    void copyDefinitionsFrom(const DefinitionList& other);
    void clearAll();

    /// Refused when the bytes are not a valid form; the list is then empty.
    [[nodiscard]] ErrorCode fromBinary(Bytes form);
    size_t binarySize() const;
    /// The destination holds binarySize() bytes.
    void writeBinary(MutableBytes destination) const;
    MemHandle toBinary() const;

    bool isChanged() const { return m_changed; }
    void clearChanged() { m_changed = false; }

    // Definitions.

    int count() const;
    CountedString getName(int n) const;
    void setName(int n, std::string_view name);
    bool isUnnamed(int n) const { return getName(n).empty(); }
    CountedString getDescription(int n) const;
    void setDescription(int n, std::string_view description);
    /// A length of 65535 or more is stored as "the type's default", which is 10,000,000 for text and binary.
    TypeDesc getType(int n) const;
    void setType(int n, const TypeDesc& type);
    bool isScalar(int n) const;
    /// The count word, 0 to 255; 1 until it is set.
    int32_t getCount(int n) const;
    void setCount(int n, int32_t word);
    /// The item is stored by name and looked up in the current naming scope.
    std::optional<ItemRef> getLinkedItem(int n) const;
    void setLinkedItem(int n, const ItemRef& item);
    Reference getReference(int n) const;
    void setReference(int n, Reference reference);
    Calculation getCalculation(int n) const;
    void setCalculation(int n, Calculation calculation);
    /// A variable's initial value, or what a computed column is computed from.
    Calculation getExtraParameter(int n) const;
    void setExtraParameter(int n, Calculation parameter);
    /// Only scalar definitions have flags; all are set until they are stored.
    uint32_t getFlags(int n) const;
    void setFlags(int n, uint32_t flags);

    /// The access value that the clients of a database give a field and read back; 0 until one is set.
    /// What a row laid out by these definitions needs of each one: its type and its count word.
    struct ColumnShape {
        TypeDesc type;
        int32_t countWord = 1;
    };
    /// The shapes of definitions 1 to count(), kept until the definitions next change.
    std::span<const ColumnShape> columnShapes() const;

    int32_t getAccess(int n) const;
    void setAccess(int n, int32_t value);

    /// Empties a definition but keeps its place.
    void clearDefinition(int n);
    /// Removes it; the later ones move down.
    void deleteDefinition(int n);
    /// Makes definition n a copy of the source's definition m, or clears it when there is none.
    void copyDefinition(int n, const DefinitionList* source, int m);

    /// The number of the definition, or 0. The first look-up builds the name index, which counts as a change.
    int findByName(std::string_view name, bool ignoreCase) const;
    /// The first definition behind `position` whose name is the pattern or, unless `wholeName`, begins with it; or 0.
    int findNextByName(std::string_view pattern, int position, bool ignoreCase, bool wholeName) const;

    struct Purge {
        bool changed = false;
        bool renumbered = false;
    };
    /// Clears the definitions that the map does not mark as used. With `compact` it then closes the gaps, and the map
    /// translates old numbers to new ones.
    Purge purgeUnused(ItemNumberMap& used, bool compact);

    /// What mergeFrom() does with a name that both lists have.
    enum class OnClash { Keep, Overwrite, Rename };
    /// Adds the other's named definitions and records in the map where each went; 0 when there was no room.
    void mergeFrom(const DefinitionList& other, ItemNumberMap& places, OnClash onClash, bool ignoreCase);

    // Indexes.

    int indexCount() const;
    CountedString getIndexName(int i) const;
    void setIndexName(int i, std::string_view name);
    CountedString getIndexDescription(int i) const;
    void setIndexDescription(int i, std::string_view description);
    IndexDescriptor getIndex(int i) const;
    /// Components beyond the ninth are dropped.
    void setIndex(int i, const IndexDescriptor& index);
    /// 0 for an index without components.
    uint8_t indexOption(int i) const;
    /// An index without components gets an empty one.
    void setIndexOption(int i, uint8_t option);
    int indexComponentCount(int i) const { return static_cast<int>(getIndex(i).components.size()); }
    bool isIndexEmpty(int i) const { return indexComponentCount(i) == 0; }
    IndexComponent getIndexComponent(int i, int k) const;
    IndexComponent firstIndexComponent(int i) const { return getIndexComponent(i, 1); }
    void setIndexComponent(int i, int k, const IndexComponent& component);
    void setSingleFieldIndex(int i, const IndexComponent& component, uint8_t option) {
        setIndex(i, {option, {component}});
    }
    void appendIndexComponent(int i, const IndexComponent& component);
    void deleteIndexComponent(int i, int k);
    /// The first index that begins with the field, or 0.
    int findIndexForField(int field) const;
    void clearIndex(int i) { setIndex(i, {}); }
    void deleteIndex(int i);
    void dropIndexes();

    // Connections. Names are compared exactly.

    bool hasConnectionName(std::string_view name) const;
    /// Adds the name or, without `add`, removes it. With `convert` it passes the inbound character map first.
    void addConnectionName(std::string_view name, bool add = true, bool convert = false);
    int connectionCount() const { return static_cast<int>(m_connectionNames.size()); }
    /// Empty when there is none. With `convert` it passes the outbound character map.
    CountedString connectionNameAt(int position, bool convert = false) const;
    void clearConnectionNames();

    // Words that others keep here. Setting them does not count as a change, and the engine flag is not stored.

    int16_t lastParameter() const { return m_lastParameter; }
    void setLastParameter(int16_t number) { m_lastParameter = number; }
    uint32_t classWord() const { return m_classWord; }
    void setClassWord(uint32_t word) { m_classWord = word; }
    uint8_t engineFlag() const { return m_engineFlag; }
    void setEngineFlag(uint8_t flag) { m_engineFlag = flag; }

    /// The access value of the class as a whole, as getAccess() has one for each field. Setting it is a change.
    int32_t classAccess() const { return m_classAccess; }
    void setClassAccess(int32_t value) {
        m_classAccess = value;
        m_changed = true;
    }

    /// The two built-in lists that define the columns in which every other list keeps its definitions ("RDF") and its
    /// indexes ("RDI").
    static const DefinitionList& definitionColumns();
    static const DefinitionList& indexColumns();

private:
    static constexpr size_t kNameKeyLength = 6;

    /// The contents of a built-in list, which cannot be kept in rows like the others'.
    struct BuiltIn {
        std::string_view namePrefix;
        std::span<const TypeDesc> types;
    };

    /// The columns of a definition's row and of an index's.
    enum Column {
        Type = 1,
        Name,
        Description,
        Count,
        LinkedItem,
        ParameterWord,
        Formula,
        ExtraParameter,
        Access,
        Flags = 12
    };
    enum IndexColumn { Descriptor = 1, IndexName, IndexDescription };

    /// A list of rows that is only made when the first row is written.
    class Table {
    public:
        explicit Table(const DefinitionList& (*columns)());
        Table(const Table& other);
        Table& operator=(const Table& other);
        ~Table();

        int rowCount() const;
        bool hasRow(int row) const { return row >= 1 && row <= rowCount(); }
        /// Empty outside the table.
        const Value& cell(int row, int column) const;
        /// Grows the table to the row.
        void setCell(int row, int column, Value value);
        void growTo(int row);
        void copyRow(int row, const Table& source, int sourceRow);
        void clearRow(int row);
        void deleteRow(int row);
        void clear();

        ErrorCode fromBinary(Bytes form);
        size_t binarySize() const;
        void writeBinary(MutableBytes destination) const;

        /// Tells the table's contents apart: a change gives a number no table has had before, a copy takes the
        /// original's.
        uint64_t version() const { return m_version; }

    private:
        MaybeOwned<DefinitionList> columns() const;
        void changed();

        const DefinitionList& (*m_columns)();
        std::unique_ptr<ListValue> m_rows;
        uint64_t m_version = 0;
    };

    explicit DefinitionList(BuiltIn builtIn);

    void setDefinitionCell(int n, int column, Value value);
    void renameInIndex(int n, std::string_view oldName, std::string_view newName);
    void setIndexCell(int i, int column, Value value);
    MemHandle& nameIndexBlock() const;
    int nextFreeSlot(int after) const;
    std::optional<CountedString> unusedVariantOf(std::string_view name, bool ignoreCase) const;
    ErrorCode readSections(Bytes form);
    void readConnectionNames(Bytes block);
    MemHandle connectionNamesBlock() const;
    Bytes storedNameIndex() const;

    BuiltIn m_builtIn;
    Table m_definitions{&definitionColumns};
    Table m_indexes{&indexColumns};
    std::vector<std::string> m_connectionNames;
    mutable MemHandle m_nameIndex;  ///< Absent until it is needed.
    mutable std::vector<ColumnShape> m_shapes;
    mutable std::optional<std::pair<uint64_t, const TypeDesc*>> m_shapesOf;  ///< The table version and built-in list.
    uint32_t m_classWord = 0;
    int32_t m_classAccess = 0;
    int16_t m_lastParameter = 0;
    uint8_t m_engineFlag = 0;
    mutable bool m_changed = false;
};

}  // namespace pardo
