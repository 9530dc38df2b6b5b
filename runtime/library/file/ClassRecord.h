#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "runtime/datafiles/indexes/FileIndex.h"
#include "runtime/datafiles/records/RecordBuffer.h"
#include "runtime/foundation/dates/DateTime.h"
#include "runtime/library/LibraryClass.h"

namespace pardo {

/// A buffer on the class directory of a library, for the length of one operation. It knows the fields of a class's
/// record and the two orders of the directory. Texts are as stored. A call that gives false has found nothing or,
/// if the operation says so, failed.
class ClassRecord : public RecordBuffer {
public:
    /// The library's identifier goes into the check value of the flags.
    ClassRecord(Operation& operation, FileClass& directory, uint32_t identifier);

    static DefinitionList& builtInDefinitions();

    [[nodiscard]] bool load(ClassNumber number);
    /// Goes on in name order, from the record that is loaded or from the start, until `accept` takes a record.
    [[nodiscard]] bool walkByName(const std::function<bool()>& accept);
    /// The same over the records whose names begin with the same 12 characters as this one, whatever their case.
    [[nodiscard]] bool searchName(std::string_view name, const std::function<bool()>& accept);
    /// The number that a new file class gets; 0 when it is left to the directory's sequence.
    ClassNumber nextFileClassNumber();

    /// Stores a new class. Number 0 takes the next one.
    DataFileError add(std::string_view name, RowValue& data, ClassNumber number, int32_t flags = 0);
    DataFileError update();
    DataFileError remove();

    std::string_view name() { return asText(cellBytes(class_field::kName)); }
    LibraryClassKind kind() { return static_cast<LibraryClassKind>(getCellInt(class_field::kKind)); }
    /// Hidden when the check value does not match.
    int32_t flags();
    /// Does nothing to a class that is hidden.
    void requestFlags(int32_t flags);
    /// Saves the row and takes its packed form. Without a date the class counts as modified now.
    void setClassData(RowValue& data, std::optional<DateTime> modified);

private:
    bool find(int column, FindOperation how);
    void storeFlags(int32_t flags);
    int32_t checkValue(int32_t flags) const;

    Operation& m_operation;
    uint32_t m_identifier;
};

}  // namespace pardo
