// LibraryFile: finding, listing, making and changing the records of the class directory.

#include "platform/ScopeExit.h"
#include "runtime/datafiles/context/Translation.h"
#include "runtime/datafiles/file/DataFile.h"
#include "runtime/foundation/core/Error.h"
#include "runtime/foundation/items/ItemPlaces.h"
#include "runtime/foundation/text/LetterCase.h"
#include "runtime/library/classes/ClassData.h"
#include "runtime/library/file/ClassRecord.h"
#include "runtime/library/file/LibraryErrors.h"
#include "runtime/library/file/LibraryFile.h"

namespace pardo {
namespace {

constexpr TextId kProtectedTableText{1551};
constexpr TextId kTemporaryClassName{24016};

bool isDirectoryField(int field) {
    return field >= class_field::kNumber && field <= class_field::kDataSize;
}

/// A recorded error goes before the work's result, which then only says that nothing was found.
DataFileError runOn(ClassRecord& record, const Operation& operation,
                    const std::function<DataFileError(ClassRecord&)>& work) {
    try {
        const DataFileError result = work(record);
        return operation.failed() ? operation.error() : result;
    } catch (const FatalError& error) {
        // Class data that is stored apart from its record raises when it is lost.
        if (error.code() == ErrorCode::OutOfMemory) throw;
        return DataFileError::LibraryDamaged;
    }
}

}  // namespace

DataFileError LibraryFile::readDirectory(const std::function<DataFileError(ClassRecord&)>& work) {
    if (!isOpen()) return DataFileError::Declined;
    Operation operation;
    const BlockFile::ReadScope reading(dataFile());
    ClassRecord record(operation, *m_directory, m_identifier);
    return asLibraryError(runOn(record, operation, work));
}

DataFileError LibraryFile::changeDirectory(const std::function<DataFileError(ClassRecord&)>& work) {
    if (!isOpen()) return DataFileError::Declined;
    if (!beginUpdate()) return DataFileError::Locked;
    const platform::ScopeExit end([this] { endUpdate(); });
    // Paths that found a class by its name or number look again.
    item_places::noteChange();
    Operation caller;
    return asLibraryError(runInOperation(caller, [&](Operation& operation) {
        ClassRecord record(operation, *m_directory, m_identifier);
        return m_directory->beginChange(operation) ? runOn(record, operation, work) : DataFileError::Pending;
    }));
}

bool LibraryFile::inspect(ClassNumber number, const std::function<void(ClassRecord&)>& look) {
    const auto loadAndLook = [&](ClassRecord& record) {
        if (!record.load(number)) return false;
        look(record);
        return true;
    };
    return search(loadAndLook).has_value();
}

std::optional<Library::ListedClass> LibraryFile::search(const std::function<bool(ClassRecord&)>& find) {
    std::optional<ListedClass> found;
    alertOnce(readDirectory([&](ClassRecord& record) {
        if (find(record)) found = {record.sequenceNumber(), record.kind(), outgoingName(record.name())};
        return DataFileError::None;
    }));
    return found;
}

void LibraryFile::alertOnce(DataFileError result) {
    if (result == DataFileError::None) m_alerted.reset();
    if (result == DataFileError::None || result == m_alerted) return;
    m_alerted = result;
    alertIfSerious(result);
}

DataFileError LibraryFile::changeRecord(ClassNumber number, const std::function<void(ClassRecord&)>& change) {
    return changeDirectory([&](ClassRecord& record) {
        if (!record.load(number)) return DataFileError::Declined;
        change(record);
        return record.hasChanges() ? record.update() : DataFileError::None;
    });
}

DataFileError LibraryFile::checkSystemTable(std::string_view name) {
    const std::optional<ListedClass> found = findClass(name, {.includeAll = true});
    if (!found || found->kind != LibraryClassKind::SystemTable ||
        (classFlags(found->number) & class_flag::kHidden) == 0) {
        return DataFileError::None;
    }
    return prepareMessage(kProtectedTableText, found->name);
}

std::optional<Library::ListedClass> LibraryFile::findClass(std::string_view name, ClassFilter filter) {
    const CountedString sought = incomingName(name);
    if (const ClassNumber number = classCache().findByName(*this, sought);
        number != 0 && filter.admits(classFlags(number))) {
        return ListedClass{number, kindOfClassData(*loaded(number)->data), outgoingName(sought)};
    }
    return search([&](ClassRecord& record) {
        const auto hasName = [&] {
            const bool ignoreCase = record.kind() == LibraryClassKind::File && !settings().caseSensitiveFileNames;
            return sameText(record.name(), sought, ignoreCase);
        };
        return record.searchName(sought, hasName) && filter.admits(record.flags());
    });
}

std::optional<Library::ListedClass> LibraryFile::findClassOfKind(ClassNumber after, LibraryClassKind kind,
                                                                 ClassFilter filter) {
    return listAfter(after, kind, filter);
}

std::optional<Library::ListedClass> LibraryFile::nextClass(ClassNumber after, ClassFilter filter) {
    return listAfter(after, std::nullopt, filter);
}

std::optional<Library::ListedClass> LibraryFile::listAfter(ClassNumber after, std::optional<LibraryClassKind> kind,
                                                           ClassFilter filter) {
    return search([&](ClassRecord& record) {
        const auto isWanted = [&] {
            return (kind ? record.kind() == *kind : record.sequenceNumber() != class_number::kHeader) &&
                   filter.admits(record.flags());
        };
        return (after == 0 || record.load(after)) && record.walkByName(isWanted);
    });
}

DataFileError LibraryFile::createClass(std::string_view name, LibraryClassKind kind, ClassNumber& number) {
    return createClassNumbered(name, kind, 0, number);
}

DataFileError LibraryFile::createClassNumbered(std::string_view name, LibraryClassKind kind, ClassNumber requested,
                                               ClassNumber& number) {
    const DataFileError result = changeDirectory([&](ClassRecord& record) {
        ClassNumber chosen = requested;
        if (chosen == 0 && kind == LibraryClassKind::File) chosen = record.nextFileClassNumber();
        const DataFileError added = record.add(incomingName(name), *newClassData(kind), chosen);
        number = record.sequenceNumber();
        return added;
    });
    if (result != DataFileError::None) number = 0;
    return result;
}

DataFileError LibraryFile::deleteClass(ClassNumber number) {
    if (number == class_number::kHeader) return DataFileError::Declined;
    const bool needsLock = !isTemporaryClass(number) && fileClassRecord(number) != 0;
    if (needsLock && lockFile() != DataFileError::None) return DataFileError::LibraryInUse;
    const DataFileError result = changeDirectory(
        [&](ClassRecord& record) { return record.load(number) ? record.remove() : DataFileError::None; });
    if (needsLock) unlockFile(false);
    if (result == DataFileError::None) forgetClass(number);
    return result;
}

bool LibraryFile::classExists(ClassNumber number) {
    return inspect(number, [](ClassRecord& /*record*/) {});
}

CountedString LibraryFile::className(ClassNumber number) {
    if (isTemporaryClass(number)) return resourceText(kTemporaryClassName);
    return outgoingName(directoryField(number, class_field::kName).toText());
}

DataFileError LibraryFile::renameClass(ClassNumber number, std::string_view name) {
    return setDirectoryField(number, class_field::kName, Value::ofText(incomingName(name)));
}

CountedString LibraryFile::classDescription(ClassNumber number) {
    return outgoingName(directoryField(number, class_field::kDescription).toText());
}

DataFileError LibraryFile::setClassDescription(ClassNumber number, std::string_view description) {
    return setDirectoryField(number, class_field::kDescription, Value::ofText(incomingName(description)));
}

std::optional<LibraryClassKind> LibraryFile::classKind(ClassNumber number) {
    if (isTemporaryClass(number) && loaded(number)) return kindOfClassData(*loaded(number)->data);
    std::optional<LibraryClassKind> kind;
    inspect(number, [&](ClassRecord& record) { kind = record.kind(); });
    return kind;
}

ClassNumber LibraryFile::fileClassRecord(ClassNumber number) {
    return classKind(number) == LibraryClassKind::File ? number : 0;
}

int32_t LibraryFile::classFlags(ClassNumber number) {
    if (const ClassCache::Entry* entry = loaded(number)) return entry->data->getCellInt(root_column::kFlags);
    int32_t flags = class_flag::kHidden;
    inspect(number, [&](ClassRecord& record) { flags = record.flags(); });
    return flags;
}

DataFileError LibraryFile::setClassFlags(ClassNumber number, int32_t flags) {
    const auto request = [&](ClassRecord& record) {
        record.requestFlags(flags);
        flags = record.flags();
    };
    const DataFileError result =
        isTemporaryClass(number) && loaded(number) ? DataFileError::None : changeRecord(number, request);
    if (const ClassCache::Entry* entry = loaded(number); entry && result == DataFileError::None) {
        entry->data->setCellInt(root_column::kFlags, flags);
    }
    return result;
}

Value LibraryFile::directoryField(ClassNumber number, int field) {
    if (const ClassCache::Entry* entry = loaded(number); entry && field == class_field::kName) {
        return Value::ofText(entry->name);
    }
    Value value = Value::ofText({});
    if (isDirectoryField(field)) inspect(number, [&](ClassRecord& record) { value = record.copyOfCell(field); });
    return value;
}

DataFileError LibraryFile::setDirectoryField(ClassNumber number, int field, const Value& value) {
    if (!isDirectoryField(field)) return DataFileError::Declined;
    std::string name;
    const DataFileError result = changeRecord(number, [&](ClassRecord& record) {
        record.setCell(field, value);
        name = record.name();
    });
    if (ClassCache::Entry* entry = loaded(number); entry && result == DataFileError::None) entry->name = name;
    return result;
}

}  // namespace pardo
