#include "runtime/library/file/ClassRecord.h"

#include <string>

#include "runtime/datafiles/format/Directories.h"
#include "runtime/datafiles/records/FileClass.h"
#include "runtime/foundation/definitions/DefinitionList.h"
#include "runtime/foundation/text/LetterCase.h"
#include "runtime/library/classes/ClassData.h"

namespace pardo {
namespace {

constexpr uint8_t kNameKeyLength = 12;

DefinitionList defineDirectory() {
    using enum DataType;
    constexpr TypeDesc kText{Character, 0, CountedString::kMaxCapacity};
    constexpr TypeDesc kDate{Date, date_format::kDateAndTime};
    constexpr TypeDesc kTypes[] = {{Sequence}, kText,     kText,    {Integer, kShortStorage},
                                   {Integer},  kDate,     kDate,    {Binary},
                                   {Binary},   {Integer}, {Binary}, {Integer}};
    DefinitionList definitions;
    for (const TypeDesc& type : kTypes) {
        const int field = definitions.count() + 1;
        definitions.setType(field, type);
        definitions.setName(field, "HA" + std::to_string(field));
    }
    definitions.setIndex(1, {.components = {{.field = class_field::kName, .keyLength = kNameKeyLength, .flagA = true},
                                            {.field = class_field::kKind, .flagB = true},
                                            {.field = class_field::kFlags, .flagB = true}}});
    return definitions;
}

}  // namespace

ClassRecord::ClassRecord(Operation& operation, FileClass& directory, uint32_t identifier)
    : RecordBuffer(&directory, builtInDefinitions(), Unnamed{}), m_operation(operation), m_identifier(identifier) {}

DefinitionList& ClassRecord::builtInDefinitions() {
    static DefinitionList definitions = defineDirectory();
    return definitions;
}

bool ClassRecord::find(int column, FindOperation how) {
    if (!fileClass()->refresh(m_operation)) return false;
    FileIndex* index = fileClass()->indexOnColumn(column);
    if (!index || !index->isMaintained()) return m_operation.fail(DataFileError::IndexDamaged);
    const DataFileError result = index->find(m_operation, how, *this);
    return result == DataFileError::None || result == DataFileError::KeyFound;
}

bool ClassRecord::load(ClassNumber number) {
    clearRecord();
    setAttribute(kSequenceNumberColumn, number);
    return find(kSequenceNumberColumn, FindOperation::AtOrAfter) && sequenceNumber() == number;
}

bool ClassRecord::walkByName(const std::function<bool()>& accept) {
    while (find(class_field::kName, holdsRecord() ? FindOperation::Next : FindOperation::First)) {
        if (accept()) return true;
    }
    return false;
}

bool ClassRecord::searchName(std::string_view name, const std::function<bool()>& accept) {
    clearRecord();
    setCell(class_field::kName, Value::ofText(name));
    const auto hasSameKey = [&] {
        return sameText(this->name().substr(0, kNameKeyLength), name.substr(0, kNameKeyLength), true);
    };
    for (FindOperation how = FindOperation::AtOrAfter; find(class_field::kName, how) && hasSameKey();) {
        if (accept()) return true;
        how = FindOperation::Next;
    }
    return false;
}

ClassNumber ClassRecord::nextFileClassNumber() {
    if (!load(class_number::kHeader)) return 0;
    const ClassNumber highest = find(kSequenceNumberColumn, FindOperation::Previous) ? sequenceNumber() : 0;
    return highest < class_number::kLastFileClass ? highest + 1 : 0;
}

DataFileError ClassRecord::add(std::string_view name, RowValue& data, ClassNumber number, int32_t flags) {
    clearRecord();
    setCell(class_field::kName, Value::ofText(name));
    setCellInt(class_field::kKind, static_cast<int32_t>(kindOfClassData(data)));
    setClassData(data, std::nullopt);
    setCell(class_field::kCreated, copyOfCell(class_field::kModified));
    const DataFileError result = fileClass()->addRecord(m_operation, *this, Wait::Yes, number);
    if (result != DataFileError::None) return result;
    // The check value depends on the number, which is known only now.
    storeFlags(flags);
    return update();
}

DataFileError ClassRecord::update() {
    return fileClass()->updateRecord(m_operation, *this);
}

DataFileError ClassRecord::remove() {
    return fileClass()->deleteRecord(m_operation, *this);
}

int32_t ClassRecord::flags() {
    const int32_t stored = getCellInt(class_field::kFlags);
    return getCellInt(class_field::kFlagsCheck) == checkValue(stored) ? stored : class_flag::kHidden;
}

void ClassRecord::requestFlags(int32_t flags) {
    if (flags != this->flags() && (this->flags() & class_flag::kHidden) == 0) storeFlags(flags);
}

void ClassRecord::storeFlags(int32_t flags) {
    setCellInt(class_field::kFlags, flags);
    setCellInt(class_field::kFlagsCheck, checkValue(flags));
}

int32_t ClassRecord::checkValue(int32_t flags) const {
    constexpr uint32_t kMultiplier = 0x01000193;
    uint32_t value = m_identifier;
    for (const int32_t input : {sequenceNumber(), flags}) value = (value ^ static_cast<uint32_t>(input)) * kMultiplier;
    return static_cast<int32_t>(value);
}

void ClassRecord::setClassData(RowValue& data, std::optional<DateTime> modified) {
    data.saveRow();
    setCell(class_field::kData, Value::ofBinary(data.packedData()));
    setCellInt(class_field::kDataSize, static_cast<int32_t>(data.packedLength()));
    setCell(class_field::kModified, Value::ofDate(modified.value_or(localDateTime()), date_format::kDateAndTime));
}

}  // namespace pardo
