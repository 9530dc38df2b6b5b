// LibraryFile: class data on its way between the directory and the cache.

#include "runtime/datafiles/client/DataClient.h"
#include "runtime/foundation/items/ItemPlaces.h"
#include "runtime/library/LibraryHost.h"
#include "runtime/library/classes/ClassData.h"
#include "runtime/library/file/ClassRecord.h"
#include "runtime/library/file/LibraryFile.h"

namespace pardo {
namespace {

constexpr OwnerRole kRolesInOrder[] = {OwnerRole::First, OwnerRole::Second};

void keepFirstFailure(DataFileError& first, DataFileError result) {
    if (first == DataFileError::None) first = result;
}

}  // namespace

DataFileError LibraryFile::load(ClassNumber number, ClassCache::Entry*& entry) {
    entry = loaded(number);
    if (entry) {
        ++entry->useCount;
        classCache().markUsed(*entry);
        return DataFileError::None;
    }
    if (!isOpen()) return DataFileError::FileNotOpen;
    const DataFileError result = readDirectory([&](ClassRecord& record) {
        if (!record.load(number)) return DataFileError::Declined;
        const Bytes stored = record.cellBytes(class_field::kData);
        std::shared_ptr<RowValue> data = classDataFromBlock(stored);
        // Damaged bytes would load as a class that lacks what they lost, and be overwritten as such.
        const bool lostKind = kindOfClassData(*data) == LibraryClassKind{} && record.kind() != LibraryClassKind{};
        if (!stored.empty() && (lostKind || !isWholePackedRow(stored))) return DataFileError::LibraryDamaged;
        turnSystemTable(*data);
        fixSystemTableByteOrder(*data, record.name());
        data->setCellInt(root_column::kFlags, record.flags());
        clearChangeMarks(*data);
        entry = &classCache().add({this, number}, std::move(data), std::string(record.name()));
        item_places::noteChange();
        return DataFileError::None;
    });
    if (result != DataFileError::None) return result;
    ++entry->useCount;
    // An upgrade that cannot be written is no loss: it is done again the next time.
    if (upgradeClassData(*this, number, *entry->data) && writeClassData(number, std::nullopt) != DataFileError::None) {
        clearChangeMarks(*entry->data);
    }
    return result;
}

DataFileError LibraryFile::readClassData(ClassNumber number, std::shared_ptr<RowValue>& data) {
    ClassCache::Entry* entry = nullptr;
    const DataFileError result = load(number, entry);
    data = result == DataFileError::None ? entry->data : nullptr;
    return result;
}

void LibraryFile::releaseClassData(ClassNumber number) {
    if (ClassCache::Entry* entry = loaded(number); entry && entry->useCount > 0) --entry->useCount;
}

void LibraryFile::forgetClass(ClassNumber number) {
    if (isTemporaryClass(number)) {
        if (loaded(number)) client().removeClass(makeScopeRef(this, number), item_group::kClassVariables);
        libraryHost().forgetTemporaryClass(*this, number);
    }
    // Whoever still shares the copy learns from the change count that it is no longer the class's.
    if (const ClassCache::Entry* entry = loaded(number); entry && entry->data.use_count() > 1)
        item_places::noteChange();
    classCache().remove({this, number});
    item_places::noteChange();
}

DataFileError LibraryFile::writeClassData(ClassNumber number, std::optional<DateTime> modified) {
    if (!loaded(number)) return DataFileError::None;
    const std::shared_ptr<RowValue> data = loaded(number)->data;
    int32_t flags = data->getCellInt(root_column::kFlags);
    const DataFileError result = changeRecord(number, [&](ClassRecord& record) {
        record.requestFlags(flags);
        flags = record.flags();
        RowValue stored(*data);
        stored.setCellInt(root_column::kFlags, flags);
        turnSystemTable(stored);
        record.setClassData(stored, modified);
    });
    if (result != DataFileError::None) return result;
    data->setCellInt(root_column::kFlags, flags);
    clearChangeMarks(*data);
    return result;
}

void LibraryFile::setClassDataFromBlock(ClassNumber number, Bytes packedRow) {
    const ClassCache::Entry* entry = loaded(number);
    if (!entry) return;
    // The flags are the directory's and do not go back with an undo.
    const int32_t flags = classFlags(number);
    entry->data->attachPackedBlock(MemHandle(packedRow));
    entry->data->setCellInt(root_column::kFlags, flags);
    entry->data->markColumnChanged(0);
    item_places::noteChange();
}

void LibraryFile::markClassDataChanged(ClassNumber number, bool changed) {
    const ClassCache::Entry* entry = loaded(number);
    if (!entry) return;
    if (changed) {
        entry->data->markColumnChanged(0);
        item_places::noteChange();
    } else {
        clearChangeMarks(*entry->data);
    }
}

bool LibraryFile::isClassDataChanged(ClassNumber number) {
    return loaded(number) && loaded(number)->data->hasChanges();
}

DataFileError LibraryFile::saveChangedClasses() {
    const auto needsSaving = [this](ClassCache::Key key, const ClassCache::Entry& entry) {
        return key.library == this && entry.data->hasChanges();
    };
    DataFileError result = DataFileError::None;
    for (const ClassCache::Key key : classCache().keysWhere(needsSaving)) {
        for (const OwnerRole role : kRolesInOrder) {
            if (ClassOwner* owner = LibraryFile::classOwner(key.number, role))
                owner->storePendingChanges(*this, key.number);
        }
        if (!isTemporaryClass(key.number))
            keepFirstFailure(result, LibraryFile::writeClassData(key.number, std::nullopt));
    }
    return result;
}

void LibraryFile::dropLoadedClasses() {
    const auto isOurs = [this](ClassCache::Key key, const ClassCache::Entry& /*entry*/) { return key.library == this; };
    for (const ClassCache::Key key : classCache().keysWhere(isOurs)) LibraryFile::forgetClass(key.number);
}

DataFileError LibraryFile::setClassOwner(ClassNumber number, OwnerRole role, ClassOwner* owner) {
    ClassCache::Entry* entry = nullptr;
    const DataFileError result = load(number, entry);
    if (result != DataFileError::None) return result;
    entry->owner(role) = owner;
    releaseClassData(number);
    return result;
}

DataFileError LibraryFile::clearClassOwner(ClassNumber number, OwnerRole role, const ClassOwner* owner) {
    ClassCache::Entry* entry = loaded(number);
    if (!entry || !owner || entry->owner(role) != owner) return DataFileError::None;
    entry->owner(role) = nullptr;
    if (entry->isHeld() || isTemporaryClass(number)) return DataFileError::None;
    // An unchanged class is written too, for its date; when that fails nothing is lost.
    const DataFileError result = writeClassData(number, std::nullopt);
    return isClassDataChanged(number) ? result : DataFileError::None;
}

DataFileError LibraryFile::notifyClassOwners(const ClassOwner* owner) {
    const auto isOwned = [owner](ClassCache::Key /*key*/, const ClassCache::Entry& entry) {
        return entry.isOwnedBy(owner);
    };
    DataFileError result = DataFileError::None;
    for (const ClassCache::Key key : classCache().keysWhere(isOwned)) {
        for (const OwnerRole role : {OwnerRole::Second, OwnerRole::First}) {
            keepFirstFailure(result, key.library->clearClassOwner(key.number, role, owner));
        }
    }
    return result;
}

ClassOwner* LibraryFile::classOwner(ClassNumber number, OwnerRole role) {
    return loaded(number) ? loaded(number)->owner(role) : nullptr;
}

ClassNumber LibraryFile::newTemporaryClass(Bytes packedRow) {
    std::shared_ptr<RowValue> data = classDataFromBlock(packedRow);
    ClassNumber number = class_number::kFirstTemporary;
    for (; loaded(number); ++number) {
        libraryHost().closeClassViews(*this, number);
        if (!loaded(number)) break;
    }
    classCache().add({this, number}, std::move(data), {}).useCount = 1;
    return number;
}

}  // namespace pardo
