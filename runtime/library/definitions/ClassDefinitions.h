#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/foundation/definitions/DefinitionList.h"
#include "runtime/library/Library.h"

namespace pardo {

class ItemNumberMap;

/// A field's type as the file-class editor sees it: the stored type and whether an index starts with the field.
struct FieldType {
    TypeDesc type;
    bool indexed = false;
    uint8_t keyLength = 0;
};

/// What estimateFileSize() gives, in bytes.
struct FileSizeEstimate {
    int64_t lower = 0;
    int64_t upper = 0;
    int32_t shortestRecord = 0;
    int32_t longestRecord = 0;
};

/// The definitions that a class keeps in its class data, with a current definition and a current index: the fields
/// and indexes of a file class, the variables of other classes. For a file class also its settings (mode, expected
/// records, slot mask) and the file classes that it is connected to.
///
/// The view works on the library's loaded copy of the class data, or on class data of its own, for one operation.
/// Changes reach the library when save() is told to notify it. Numbers of definitions and indexes run from 1 to 400;
/// with none current, reads give neutral values. Where `map` is set, text passes the character maps: outbound on
/// reading, inbound on writing.
class ClassDefinitions {
public:
    static constexpr int kMaxNumber = 400;
    static constexpr int kMaxConnections = 12;

    /// A class that cannot be read leaves the view empty with its error in `error`; without `error` that is fatal.
    ClassDefinitions(Library& library, ClassNumber number, DataFileError* error = nullptr);
    /// Class data of no library, from its packed bytes; none gives new class data of that kind.
    ClassDefinitions(Bytes packedClassData, LibraryClassKind kind, Library* context = nullptr);
    ClassDefinitions(const ClassDefinitions&) = delete;
    ClassDefinitions& operator=(const ClassDefinitions&) = delete;
    ~ClassDefinitions();

    bool hasRow() const { return m_row != nullptr; }
    Library* library() const { return m_library; }
    ClassNumber classNumber() const { return m_number; }
    RowValue* row() const { return m_row.get(); }
    DefinitionList* definitionList() const { return m_list; }

    /// Drops the unnamed definitions at the end and, with `notify`, tells the library that the class changed.
    void save(bool notify);
    void rebuildNameIndex(bool saveToo);
    /// Gives every connected class the number that the map has for it.
    void translateConnections(ItemNumberMap& map);

    // Definitions.

    int count() const;
    int current() const { return m_current; }
    /// A number past the end adds unnamed definitions up to it.
    bool select(int number);
    bool selectByName(std::string_view name, bool map);
    bool next();
    bool previous();
    bool sameDefinition(const ClassDefinitions& other) const;
    std::string getName(bool map) const;
    void setName(std::string_view name, bool map);
    std::string getDescription(bool map) const;
    void setDescription(std::string_view description, bool map);
    FieldType getType() const;
    /// An indexed type other than Sequence makes the field's index one of it alone; otherwise the index goes.
    void setType(const FieldType& type);
    struct FieldOptions {
        bool first = false;
        bool second = false;
    };
    FieldOptions getFieldOptions() const;
    void setFieldOptions(FieldOptions options);
    uint32_t getFlags() const;
    void setFlags(uint32_t flags);
    void deleteCurrent();
    /// The index that begins with the field (the current definition for 0), or 0.
    int indexOfField(int field) const;
    void setDefinitions(const DefinitionList& definitions);
    /// A copy of the list with the names of its connected classes filled in; the class's own list is left as it is,
    /// so that reading the definitions does not change the class.
    DefinitionList definitionsWithConnections();

    // Indexes.

    int indexCount() const;
    int currentIndex() const { return m_currentIndex; }
    bool selectIndex(int number);
    std::string getIndexName() const;
    void setIndexName(std::string_view name, bool map);
    std::string getIndexDescription() const;
    void setIndexDescription(std::string_view description, bool map);
    int indexFieldCount() const;
    uint8_t indexFlag() const;
    void setIndexFlag(uint8_t flag);
    IndexComponent getIndexComponent(int k) const;
    void setIndexComponent(int k, const IndexComponent& component);
    void deleteIndex();
    void deleteIndexComponent(int k);

    // The settings and connections of a file class.

    int32_t mode();
    void setMode(int32_t mode);
    int32_t expectedRecords();
    void setExpectedRecords(int32_t count);
    uint16_t slotMask();
    void setSlotMask(uint16_t mask);
    uint32_t classWord() const;
    void setClassWord(uint32_t word);
    /// The mode as the constant of its range, and set from one; anything but such a constant is refused.
    Value modeConstant();
    bool setModeConstant(const Value& value);
    bool isConnected(ClassNumber number);
    /// A full list of connections neither gains nor loses one; false then, and when the number cannot be added.
    bool setConnected(ClassNumber number, bool add);
    /// The connection after `position`; position 0 and nothing past the end.
    std::optional<ClassNumber> nextConnection(int& position);
    /// For `records` records, or the expected count for 0.
    FileSizeEstimate estimateFileSize(int32_t records);

private:
    void bind();
    void initialiseSettings();
    void changed();
    RowValue* settings();
    ListValue* connections();
    int settingsInt(int column);
    void setSettingsInt(int column, int32_t value);

    Library* m_library = nullptr;
    ClassNumber m_number = 0;
    bool m_lent = false;
    std::shared_ptr<RowValue> m_row;
    DefinitionList* m_list = nullptr;
    int m_current = 0;
    int m_currentIndex = 0;
};

}  // namespace pardo
