/*
 * Opens data files, steps through them and reaches their classes, find states and record sets by
 * way of the data client and the current record context. Most functions hand on to one of these
 * two and turn a missing buffer or class into a plain answer. The find state of a class is
 * remembered between calls, and its selection decides whether a record set covers one class or a
 * join.
 */
#include "runtime/datafiles/context/DataFileServices.h"

#include <algorithm>
#include <vector>

#include "runtime/datafiles/context/ApplicationLayer.h"
#include "runtime/datafiles/context/Translation.h"
#include "runtime/datafiles/sets/JoinedSelection.h"
#include "runtime/foundation/items/ItemPlaces.h"

namespace pardo {

DataFileError openDataFile(DataFileHandle*& handle, std::string_view name, const Folder& folder,
                           const OpenOptions& options) {
    handle = nullptr;
    // Running out of memory comes back as an error code; other exceptions go on to the caller.
    try {
        return dataClient().openDataFile(handle, name, folder, options);
    } catch (const std::bad_alloc&) {
        return DataFileError::OutOfMemory;
    }
}

DataFileHandle* nextGlobalContext(const DataFileHandle* handle, bool markedOnly) {
    // With null the first file that qualifies is returned. Otherwise files are skipped up to and
    // including `handle`. A handle that is no longer open matches nothing and gives null, so a
    // loop that closes files has to fetch the next one before it closes the current one.
    bool passed = handle == nullptr;
    for (const auto& open : dataClient().openFiles()) {
        if (passed && !open->isLibrary() && (open->marked || !markedOnly)) return open.get();
        passed = passed || open.get() == handle;
    }
    return nullptr;
}

bool dataFileIsNamed(const DataFileHandle& handle, std::string_view name) {
    return handle.dataFile().segments().file(1).isSameFile(name);
}

bool isFileClassReadOnly(const ItemRef& item) {
    const RecordBuffer* buffer = currentRecordContext().recordBuffer(item);
    return !buffer || !buffer->fileClass() || buffer->fileClass()->isReadOnly();
}

FileClass* fileClassDataObject(const ItemScope& scope, int32_t group, DataFileHandle& handle) {
    return handle.dataFile().findOpenClass(currentRecordContext().classSlotInDataFile({scope, group, 0}, handle));
}

DataFileError dataFileDefineClass(DataFileHandle& handle, std::string_view name, const DefinitionList& definitions,
                                  Translate translate) {
    RecordContext& context = currentRecordContext();
    handle.dataFile().createClass(context, incomingName(name, translate), definitions, NameCase::Ignore);
    // The outcome of creating the class is read from the context, which holds the error.
    return context.error();
}

uint32_t fileClassStoredDefinitionWord(DataFileHandle& handle, uint32_t slot) {
    FileClass* fileClass = handle.dataFile().findOpenClass(slot);
    return fileClass ? fileClassStoredWord(currentRecordContext(), *fileClass) : 0;
}

namespace {

constexpr int kLastDefinitionBit = 31;

bool bitSet(uint32_t word, int bit) {
    return (word >> bit) & 1U;
}

}  // namespace

std::string definitionBitsText(uint32_t word) {
    std::string text;
    // Bit 0 is never listed. The word 0x2E has bits 1, 2, 3 and 5 set and gives "1-3 5".
    for (int bit = 1; bit <= kLastDefinitionBit; ++bit) {
        if (!bitSet(word, bit)) continue;
        int last = bit;
        while (last < kLastDefinitionBit && bitSet(word, last + 1)) ++last;
        if (!text.empty()) text += ' ';
        text += std::to_string(bit);
        if (last > bit) text += '-' + std::to_string(last);
        // Goes to the end of the run; the loop's own step then passes the bit after it, which is
        // clear or beyond 31.
        bit = last;
    }
    return text;
}

DataFileError flushDataFileChanges(bool commit, Prepare prepare) {
    return flushDataFileChangesWith(commit, prepare, applicationLayer().flushSegmentFiles() ? Flush::Yes : Flush::No);
}

FindState* fileClassSearchState(const ItemRef& item) {
    // The record commands ask for the main file's state on every step; the class is where it was while the count of
    // item places stands.
    struct Found {
        uint64_t changeCount = 0;
        ItemScope scope;
        int32_t group = 0;
        FindState* state = nullptr;
    };
    static Found last;
    // An item with a live object is neither answered from the remembered entry nor stored in it,
    // since scope and group alone do not identify it.
    const bool plain = !item.hasLiveObject();
    if (plain && last.changeCount == item_places::changeCount() && last.group == item.groupCode() &&
        last.scope == item.scope())
        return last.state;
    ClassDescriptor* descriptor = dataClient().findClass(item);
    FindState* state = descriptor ? &descriptor->findState() : nullptr;
    // Any change in the count of item places makes the entry stale. A class that was not found is
    // not stored, so it is looked up again on the next call.
    if (plain && state) last = {item_places::changeCount(), item.scope(), item.groupCode(), state};
    return state;
}

DataFileError openRecordSet(bool useSelection, const ItemRef& fileClass, RecordSetOptions options,
                            std::unique_ptr<RecordCursor>& cursor) {
    const FindState* state = useSelection ? fileClassSearchState(fileClass) : nullptr;
    // An unknown class, a missing selection and a count of zero or less all fall back to a record
    // set over the one class.
    if (!state || !state->selection || state->selection->count <= 0)
        return createRecordSet(currentRecordContext(), fileClass, std::move(options), cursor);

    const SelectionClasses& selection = *state->selection;
    // The count is capped by the size of the list, so a count of 5 with 3 classes stored takes 3.
    std::vector<ItemRef> classes(
        selection.classes.begin(),
        selection.classes.begin() + std::min<size_t>(selection.count, selection.classes.size()));
    // The join reads its classes from the data file that the caller's reference names, not from
    // whatever the stored references carry.
    for (ItemRef& joined : classes) joined.setDataFile(fileClass.dataFile());
    return createJoinedSelection(currentRecordContext(),
                                 {.sources = classes,
                                  .joinConnected = !selection.withoutConnections,
                                  .search = std::move(options.search),
                                  .sortFields = options.sortFields,
                                  .step = options.step},
                                 cursor);
}

}  // namespace pardo
