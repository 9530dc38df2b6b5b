#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "runtime/datafiles/context/RecordContexts.h"
#include "runtime/datafiles/sets/FindState.h"
#include "runtime/datafiles/sets/RecordSet.h"

/// Data files, their classes and record sets for callers that hold neither the data client nor a record context: these
/// work in the current one. DataClient says what each does. A handle itself has its mark and display name.
namespace pardo {

inline DataFileError createDataFile(std::string_view name, const Folder& folder = {},
                                    const CreateOptions& options = {}) {
    return dataClient().server().createDataFile(name, folder, options);
}

/// There is a handle if and only if the result is None.
DataFileError openDataFile(DataFileHandle*& handle, std::string_view name, const Folder& folder = {},
                           const OpenOptions& options = {});

inline void closeDataFile(DataFileHandle& handle) {
    dataClient().closeDataFile(handle);
}

/// The pointer is only compared, so it may be stale.
inline bool isOpenDataFile(const DataFileHandle* handle) {
    return dataClient().isOpenDataFile(handle);
}

/// Steps through the open data files, newest first, from null. Null at the end. Libraries, which are open through
/// the same client, are not among them.
DataFileHandle* nextGlobalContext(const DataFileHandle* handle, bool markedOnly = false);

/// Whether the file is shared, and changing that; see DataFileHandle::setShared().
inline bool dataFileOpenMode(const DataFileHandle& handle) {
    return handle.isShared();
}

inline bool setDataFileMode(DataFileHandle& handle, bool shared) {
    return handle.setShared(shared);
}

/// Whether the name leads to this file.
bool dataFileIsNamed(const DataFileHandle& handle, std::string_view name);

inline bool dataFileIsReadOnly(const DataFileHandle& handle) {
    return handle.dataFile().isReadOnly();
}

/// Also true for a class that is in no data file.
bool isFileClassReadOnly(const ItemRef& item);

inline DataFileHandle* fileClassDataFile(const ItemScope& scope, int32_t group) {
    return dataClient().classDataFile(scope, group);
}

inline bool setFileClassDataFile(const ItemScope& scope, int32_t group, DataFileHandle* handle,
                                 bool keepsFile = false) {
    return dataClient().setClassDataFile(scope, group, handle, keepsFile);
}

inline void attachClassesToDataFile(const Library* library, const DataClient::FileSwitch& change) {
    dataClient().switchScopeDataFile(library, change);
}

/// The class in that data file, if the current context has a buffer on it; else null.
FileClass* fileClassDataObject(const ItemScope& scope, int32_t group, DataFileHandle& handle);

/// Drops every buffer on the class of that number in the data file.
inline void dataFileDetachSlotBuffers(const DataFileHandle& handle, uint32_t slot) {
    dataClient().dropFileClassBuffers(handle, slot);
}

/// Creates the class unless the file has one of that name.
DataFileError dataFileDefineClass(DataFileHandle& handle, std::string_view name, const DefinitionList& definitions,
                                  Translate translate = Translate::No);

/// The word kept with the definitions of a class that is open in the file; else 0.
uint32_t fileClassStoredDefinitionWord(DataFileHandle& handle, uint32_t slot);
/// The bits 1 to 31 of such a word that are set, ascending: a run of neighbours as its first and last joined by "-",
/// a single bit as its number, separated by spaces.
std::string definitionBitsText(uint32_t word);

/// Ends the current context's operation; the first waits for the disk if the user has chosen so.
DataFileError flushDataFileChanges(bool commit, Prepare prepare = Prepare::End);
inline DataFileError flushDataFileChangesWith(bool commit, Prepare prepare, Flush flush) {
    return currentRecordContext().endOperation(commit, prepare, flush);
}

/// Null for an unknown class.
FindState* fileClassSearchState(const ItemRef& item);

/// A record set over the class or, with `useSelection` and a selection in the class's find state, a join of the classes
/// selected there; that one takes no index field and no equal key.
DataFileError openRecordSet(bool useSelection, const ItemRef& fileClass, RecordSetOptions options,
                            std::unique_ptr<RecordCursor>& cursor);

}  // namespace pardo
