/*
 * Keeps track of which record buffer a context works with for each class, and of the kinds and
 * locks of those buffers. A lookup climbs from the context through its parents, and what it finds
 * or makes then passes through makeReady(), which copies, adapts or loads it as the options ask.
 * The buffers themselves are held by the class descriptors and name their context, so finding a
 * context's own ones means searching the classes. A prepare locks buffers of this context and
 * copies a parent's first, because endPrepare() unlocks just the owned ones. Failures are recorded
 * in the operation, and some methods take them out again to return them.
 */
#include "runtime/datafiles/client/RecordContext.h"

#include <algorithm>

#include "runtime/datafiles/client/DataClient.h"
#include "runtime/datafiles/io/LockWait.h"
#include "runtime/foundation/items/ItemPlaces.h"
#include "runtime/foundation/lists/ListBinding.h"

namespace pardo {
namespace {

/// Library and class variables start with the values that their definitions calculate: each is calculated, in the
/// scope of its library or class, when it is first read before anything was assigned to it.
void takeInitialValues(const ItemRef& item, RecordBuffer& buffer) {
    const int32_t group = item.groupCode();
    // The second test makes this happen once per buffer; later calls for any variable in it leave
    // at once.
    if ((group != item_group::kLibraryVariables && group != item_group::kClassVariables) || buffer.hasComputedColumns())
        return;
    // Library variables are calculated with the library alone in scope, class variables with the
    // class word added. The item's method word is not passed on in either case.
    ItemScope scope{item.scope().library};
    if (group == item_group::kClassVariables) scope.classWord = item.scope().classWord;
    buffer.enableComputedColumns(scope);
}

}  // namespace

RecordContext::RecordContext(DataClient& client, RecordContext* parent) : m_client(client), m_parent(parent) {
    item_places::noteChange();
    makeCurrent();
}

// The parent does not become current again: afterwards there is no current context until
// makeCurrent() runs on one, directly or through recordBuffer(). If another context has taken over
// meanwhile, its installation is left alone.
RecordContext::~RecordContext() {
    item_places::noteChange();
    if (s_current != this) return;
    s_current = nullptr;
    Service<ItemAccess>::install(nullptr);
}

void RecordContext::makeCurrent() {
    s_current = this;
    Service<ItemAccess>::install(this);
}

// The nearest level wins, so a context's own buffer hides its parent's. A null data file stands
// for the class's own, and a buffer on a different file is passed over.
RecordBuffer* RecordContext::nearestBuffer(const ClassDescriptor& descriptor, const DataFileHandle* dataFile) const {
    for (const RecordContext* level = this; level; level = level->m_parent) {
        if (RecordBuffer* buffer = descriptor.bufferOf(*level, dataFile ? dataFile : descriptor.dataFile()))
            return buffer;
    }
    return nullptr;
}

// The copy must come first, so that adapting and loading act on this context's buffer and not on
// the parent's. Memory-only buffers are not copied: child and parent share them.
RecordBuffer* RecordContext::makeReady(ClassDescriptor& descriptor, RecordBuffer* buffer, BufferOptions options) {
    if (!buffer) return nullptr;
    if (options.copy && buffer->home().context != this && isDataFileKind(buffer->home().kind)) {
        buffer = &descriptor.copyBuffer(*buffer, *this);
    }
    const RecordBuffer::Home& home = buffer->home();
    // With `revalidate` off a stale buffer is handed out as it is, so this step cannot make the
    // result null.
    if (home.stale && options.revalidate && !descriptor.adaptBuffer(*this, *buffer, home.dataFile, home.kind))
        return nullptr;
    if (options.load && buffer->fileClass()) buffer->fileClass()->locateCurrentRecord(*this, *buffer);
    return buffer;
}

RecordBuffer* RecordContext::recordBuffer(ClassDescriptor& descriptor, DataFileHandle* dataFile,
                                          BufferOptions options) {
    makeCurrent();
    RecordBuffer* buffer = nearestBuffer(descriptor, dataFile);
    // classKind() looks at buffers on whatever data file, so a buffer made for a second file takes
    // the kind that the class already has in this chain.
    if (!buffer)
        buffer = descriptor.makeBuffer(*this, dataFile ? dataFile : descriptor.dataFile(), classKind(descriptor));
    return makeReady(descriptor, buffer, options);
}

RecordBuffer* RecordContext::recordBuffer(const ItemRef& item, BufferOptions options) {
    ClassDescriptor* descriptor = m_client.findClass(item);
    RecordBuffer* buffer = descriptor ? recordBuffer(*descriptor, item.dataFile(), options) : nullptr;
    if (buffer) takeInitialValues(item, *buffer);
    return buffer;
}

// In spite of the name the result can be a parent's buffer, unless `copy` is set and it is on a
// data file. The current context stays as it was.
RecordBuffer* RecordContext::ownRecordBuffer(ClassDescriptor& descriptor, DataFileHandle* dataFile,
                                             BufferOptions options) {
    return makeReady(descriptor, nearestBuffer(descriptor, dataFile), options);
}

RecordBuffer* RecordContext::ownRecordBuffer(const ItemRef& item, BufferOptions options) {
    ClassDescriptor* descriptor = m_client.findClass(item);
    return descriptor ? ownRecordBuffer(*descriptor, item.dataFile(), options) : nullptr;
}

std::vector<RecordBuffer*> RecordContext::ownedBuffers() {
    std::vector<RecordBuffer*> owned;
    m_client.forEachKnownClass([&](const ClassDescriptor& descriptor) {
        for (const auto& buffer : descriptor.buffers()) {
            if (buffer->home().context == this) owned.push_back(buffer.get());
        }
    });
    return owned;
}

ClassKind RecordContext::classKind(const ClassDescriptor& descriptor) const {
    for (const RecordContext* level = this; level; level = level->m_parent) {
        for (const auto& buffer : descriptor.buffers()) {
            if (buffer->home().context == level) return buffer->home().kind;
        }
    }
    return descriptor.libraryClassKind();
}

// A data file kind asked for a class without a data file ends in the last branch, as memory-only.
// The first branch drops the buffers of every context, so pointers to them must not be used
// afterwards.
DataFileError RecordContext::setClassKind(ClassDescriptor& descriptor, ClassKind kind, Wait wait) {
    if (kind == ClassKind::Unavailable) {
        descriptor.freeDefinitions();
        descriptor.dropBuffersIf([](const RecordBuffer&) { return true; });
    } else if (descriptor.dataFile() && isDataFileKind(kind)) {
        useDataFile(descriptor, kind, wait);
    } else {
        keepOnlyInMemory(descriptor);
    }
    return error();
}

// One buffer survives for all contexts: this context's own if it has one, else the first in the
// list. The others go only after the kept one has been adapted, so a failure loses nothing.
void RecordContext::keepOnlyInMemory(ClassDescriptor& descriptor) {
    if (descriptor.buffers().empty()) return;
    RecordBuffer* kept = descriptor.bufferOf(*this, descriptor.dataFile());
    if (!kept) kept = descriptor.buffers().front().get();
    if (kept->home().kind != ClassKind::MemoryOnly &&
        !descriptor.adaptBuffer(*this, *kept, nullptr, ClassKind::MemoryOnly)) {
        return setError(DataFileError::NoRecordBuffer);
    }
    descriptor.dropBuffersIf([&](const RecordBuffer& buffer) { return &buffer != kept; });
}

void RecordContext::useDataFile(ClassDescriptor& descriptor, ClassKind kind, Wait wait) {
    RecordBuffer* buffer = nearestBuffer(descriptor, nullptr);
    if (!buffer || buffer->home().kind == kind) return;
    if (!isDataFileKind(buffer->home().kind) && !descriptor.adaptBuffer(*this, *buffer, descriptor.dataFile(), kind)) {
        return setError(DataFileError::NoRecordBuffer);
    }
    // A parent's buffer is copied before its kind is set, so the parent keeps its own kind.
    if (buffer->home().context != this) buffer = &descriptor.copyBuffer(*buffer, *this);
    buffer->home().kind = kind;
    item_places::noteChange();
    // Outside a prepare, or for a kind other than ReadWrite, the first test already leads to the
    // unlock. In a prepare a writable record is locked, and unlocked again if that fails.
    if (!isBufferLocked(*buffer) || !buffer->lockRecord(*this, wait)) buffer->unlockRecord();
}

int32_t RecordContext::bufferRecordNumber(const ItemRef& item) {
    const RecordBuffer* buffer = ownRecordBuffer(item);
    return buffer ? buffer->sequenceNumber() : -1;
}

size_t RecordContext::fieldDataLength(const ItemRef& item) {
    size_t length = 0;
    fieldOperation(item, [&](RecordBuffer& buffer, int column) { length = buffer.cellLength(column); });
    return length;
}

uint32_t RecordContext::classSlotInDataFile(const ItemRef& item, DataFileHandle& handle) {
    ClassDescriptor* descriptor = m_client.findClass(item);
    const RecordBuffer* buffer = descriptor ? ownRecordBuffer(*descriptor, &handle) : nullptr;
    return buffer && buffer->fileClass() ? buffer->fileClass()->number() : 0;
}

bool RecordContext::resolveConnections(const ClassDescriptor& descriptor, FileClass& fileClass) {
    // A class is connected to classes of its own library: another library's class of that name is none of them.
    return fileClass.resolveConnections(*this, descriptor.nameCase(), [&](std::string_view name) {
        ClassDescriptor* connected = m_client.findClassByName(name, descriptor.scope());
        return connected ? connected->definitions() : nullptr;
    });
}

// The result is taken before the locks go, and they go even when the commit failed. With
// Prepare::Keep they last into the next operation.
DataFileError RecordContext::endOperation(bool commit, Prepare prepare, Flush flush) {
    const DataFileError result = Operation::endOperation(commit, flush);
    if (prepare == Prepare::End && isPrepareInForce()) endPrepare();
    return result;
}

// Each round tries all records without waiting. If the first is locked and the second is held
// elsewhere, the first is freed, the error is taken out, and after a pause both are tried again.
DataFileError RecordContext::beginPrepare(Wait wait) {
    if (failed()) return error();
    // Nothing is held while waiting, so two users who want the same records in different orders cannot deadlock.
    for (LockWait waiting; !lockCurrentRecords();) {
        endPrepare();
        const DataFileError refusal = takeError();
        if (refusal != DataFileError::Locked || wait == Wait::No || !waiting.pause()) return refusal;
    }
    return DataFileError::None;
}

bool RecordContext::lockCurrentRecords() {
    setPrepareInForce(true);
    bool locked = true;
    m_client.forEachClass([&](ClassDescriptor& descriptor) {
        for (const auto& handle : m_client.openFiles()) {
            const RecordBuffer* nearest = nearestBuffer(descriptor, handle.get());
            // The callback cannot stop the walk, so after one refusal the remaining pairs of class
            // and file are skipped here. Testing the kind on the nearest buffer avoids copying
            // those that need no lock.
            if (!locked || !nearest || nearest->home().kind != ClassKind::ReadWrite) continue;
            // With `revalidate` off and a nearest buffer known to exist the result cannot be null,
            // so it is used without a test.
            RecordBuffer* buffer = ownRecordBuffer(descriptor, handle.get(), {.copy = true, .revalidate = false});
            locked = buffer->lockRecord(*this, Wait::No);
        }
    });
    return locked;
}

DataFileError RecordContext::lockCurrentRecord(const ItemRef& item, Wait wait) {
    if (failed()) return error();
    setPrepareInForce(true);
    // The copy makes the lock belong to a buffer of this context, where endPrepare() finds it.
    RecordBuffer* buffer = recordBuffer(item, {.copy = true});
    if (buffer && buffer->lockRecord(*this, wait)) return DataFileError::None;
    setError(DataFileError::NoRecordBuffer);
    // This frees every lock of the context, including those taken earlier for other classes.
    endPrepare();
    return takeError();
}

void RecordContext::endPrepare() {
    setPrepareInForce(false);
    for (RecordBuffer* buffer : ownedBuffers()) buffer->unlockRecord();
}

// A failure in one file does not keep the others from being flushed.
void RecordContext::flushAllSegments() {
    for (const auto& handle : m_client.openFiles()) setError(handle->dataFile().segments().flushToDisk());
}

// The newest binding goes first. The loop ends only because rebinding to no list takes a binding
// off the list of bindings.
void RecordContext::releaseBindings() {
    while (!listBindings().empty()) listBindings().back()->rebind(nullptr, 0);
    if (isActive()) endOperation(false);
}

}  // namespace pardo
