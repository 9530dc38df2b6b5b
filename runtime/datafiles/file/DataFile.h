#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <variant>
#include <vector>

#include "runtime/datafiles/blocks/BlockFile.h"
#include "runtime/datafiles/file/LockedRecordList.h"
#include "runtime/datafiles/file/UserTable.h"
#include "runtime/datafiles/format/SortOrder.h"
#include "runtime/datafiles/records/FileClass.h"

namespace pardo {

class DataFileHandle;
class SlotRecord;

/// Data files and libraries have the same format and differ only in the mark of their header.
enum class FileKind { Data, Library };

/// An open data file: its blocks, the other processes that use it, and its file classes, which two built-in classes
/// describe, the slot directory and the index directory. The server owns it; clients reach it through handles.
class DataFile final : public BlockFile {
public:
    /// A damage flag on its way into the file.
    struct DamageMark {
        uint32_t classNumber = 0;
        uint32_t indexNumber = 0;
        std::variant<ClassDamage, IndexDamage> damage;

        bool operator==(const DamageMark&) const = default;
    };

    /// Takes over the open segment 1. Nothing else may be called until open() has succeeded.
    DataFile(BlockCache& cache, FileObject first, bool shared);
    ~DataFile() override;

    /// Checks the header, converts an older one if the user agrees, joins the other users and opens the directories.
    /// A new file gets its system blocks and directories now.
    DataFileError open(FileKind kind);

    const SortOrder& sortOrder() const { return m_sortOrder; }
    LockedRecordList& lockedRecords() { return m_lockedRecords; }

    // Sharing.

    /// 0 unless the file is shared.
    int32_t userNumber() const { return m_users.userNumber(); }

    /// Changes between shared and exclusive use. After a failure the mode is as it was.
    DataFileError setShared(bool shared);

    /// Exclusive use: granted when no other process has the file open, and then none can open it until the holder has
    /// unlocked as often as it locked. Declined otherwise, and while another handle holds it.
    DataFileError lockForClient(const DataFileHandle& holder);
    void unlockForClient(const DataFileHandle& holder, bool all = false);
    bool isHeldExclusivelyBy(const DataFileHandle& holder) const {
        return m_exclusiveCount > 0 && m_exclusiveHolder == &holder;
    }

    // File classes. A result of null means "no such class" unless an error is recorded. The objects live until
    // closeClass(), the end of the file, or the failure of the operation that created the class.

    FileClass& slotDirectory() { return *m_classes[kSlotDirectoryPlace]; }
    FileClass& indexDirectory() { return *m_classes[kIndexDirectoryPlace]; }

    FileClass* findOpenClass(uint32_t number) const;
    FileClass* findClassByNumber(Operation& operation, uint32_t number);
    FileClass* findClassByName(Operation& operation, std::string_view name, NameCase nameCase);

    /// The class of a directory record. One that still has the description of an older file is converted first.
    FileClass* openClassByRecord(Operation& operation, SlotRecord& record);

    /// Makes a class with an index on its sequence number, one for each connection and those that the definitions
    /// declare, in the caller's operation or one of its own. Without a number, a class that has the name is the result.
    FileClass* createClass(Operation& caller, std::string_view name, const DefinitionList& definitions,
                           NameCase nameCase, uint32_t number = 0);

    /// Changes of the class that are not saved yet are lost. The directories stay open.
    void closeClass(FileClass& fileClass);

    // Indexes of a class, by its number, in the caller's operation or one of their own. NoSuchClass, ReadOnly, and
    // what FileClass::rebuildIndexes() gives.

    /// Empties every index but that of the sequence number and leaves them to be rebuilt.
    DataFileError clearIndexes(Operation& caller, uint32_t slot);
    DataFileError rebuildDamagedIndexes(Operation& caller, uint32_t slot);
    DataFileError rebuildIndexes(Operation& caller, uint32_t slot, RebuildOptions options = {});
    DataFileError convertOlderLayout(Operation& caller, uint32_t slot);

    /// Runs `work` on the refreshed class, under the lock.
    DataFileError changeClass(Operation& caller, uint32_t slot,
                              const std::function<DataFileError(Operation&, FileClass&)>& work);

    // Damage flags. They are found in the midst of reading, or by work that is about to fail, and are therefore
    // written whenever the lock is next at hand.

    void noteDamage(Operation& operation, const DamageMark& mark);
    void storeDamageMarks() {
        if (!m_damageMarks.empty()) tryToStoreDamageMarks();
    }

private:
    static constexpr size_t kSlotDirectoryPlace = 0;
    static constexpr size_t kIndexDirectoryPlace = 1;

    void saveChanges(Operation& operation) override;
    void changesWritten() override;
    void changesDiscarded() override;
    void beforeUnlock(Operation& operation) override;
    void applyDamageMark(const DamageMark& mark);
    void tryToStoreDamageMarks();

    bool checkMark(Operation& operation, FileKind kind);
    bool openSystemBlocks(Operation& operation);
    bool openDirectories(Operation& operation);
    bool createDirectories(Operation& operation);
    bool createDirectoryIndexes(Operation& operation);
    FileClass& addClass(uint32_t number, std::string_view name, BlockAddress record);
    FileClass* searchClass(Operation& operation, SlotRecord& record, uint32_t indexNumber,
                           const std::function<bool()>& matches);
    FileClass* makeClass(Operation& operation, std::string_view name, const DefinitionList& definitions,
                         uint32_t number);

    DataFileError enterSharedUse();
    DataFileError leaveSharedUse();
    DataFileError setSegmentsExclusive(bool exclusive);

    SortOrder m_sortOrder;
    UserTable m_users{*this};
    LockedRecordList m_lockedRecords{*this};
    const DataFileHandle* m_exclusiveHolder = nullptr;
    int m_exclusiveCount = 0;
    std::vector<DamageMark> m_damageMarks;         ///< not yet applied
    std::vector<DamageMark> m_appliedDamageMarks;  ///< applied within the unfinished operation
    std::vector<FileClass*> m_uncommittedClasses;
    std::vector<std::unique_ptr<FileClass>> m_classes;  ///< the two directories first
};

}  // namespace pardo
