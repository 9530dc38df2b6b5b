/*
 * Keeps a client's open files, record contexts and class descriptors consistent with one another.
 * keyOf() turns a scope and group code into a key, whose code selects a bucket in which lookUp()
 * finds the descriptor; findClass() builds on both and also makes classes of variables.
 * Descriptors and their buffers point at handles and contexts owned here, so closing a file or
 * destroying a context first detaches them and only then destroys the object. Work that needs an
 * operation takes it from currentOperation(), which falls back on m_withoutContext.
 */
#include "runtime/datafiles/client/DataClient.h"

#include <algorithm>

#include "runtime/datafiles/client/BuiltInClasses.h"
#include "runtime/datafiles/maintenance/Redefinition.h"
#include "runtime/datafiles/sets/FindState.h"
#include "runtime/foundation/items/ItemPlaces.h"
#include "runtime/foundation/text/LetterCase.h"

namespace pardo {
namespace {

template <class T>
auto findOwner(const std::vector<std::unique_ptr<T>>& owners, const T* object) {
    return std::ranges::find(owners, object, &std::unique_ptr<T>::get);
}

/// Destroys an object only after it has left its list.
template <class T>
void destroyListed(std::vector<std::unique_ptr<T>>& owners, const T* object) {
    const auto found = std::ranges::find(owners, object, &std::unique_ptr<T>::get);
    if (found == owners.end()) return;
    const std::unique_ptr<T> leaving = std::move(*found);
    owners.erase(found);
}

bool hasName(const ClassDescriptor& descriptor, std::string_view name) {
    return descriptor.name().size() == name.size() &&
           sameText(descriptor.name(), name, descriptor.nameCase() == NameCase::Ignore);
}

}  // namespace

DataClient::DataClient(DataFileServer& server) : m_server(server) {
    addClass(makeSystemClass());
    addClass(makeConstantsClass());
}

DataClient::~DataClient() {
    // Contexts go before the classes because destroyContext() walks the descriptors and their
    // buffers. The buckets are emptied here rather than by member destruction, which runs in
    // reverse order of declaration and would destroy m_withoutContext before the descriptors.
    classLibraries().closeSqlSessions();
    while (!m_contexts.empty()) destroyContext(*m_contexts.front());
    for (Bucket& bucket : m_classes) bucket.clear();
}

DataFileError DataClient::openDataFile(DataFileHandle*& handle, std::string_view name, const Folder& folder,
                                       OpenOptions options) {
    DataFile* file = nullptr;
    DataFileError result = m_server.openDataFile(file, name, folder, options);
    if (result == DataFileError::SharingUnsupported) {
        options.shared = false;
        result = m_server.openDataFile(file, name, folder, options);
    }
    // The handle depends on the file pointer and not on the result, and it is set to null when
    // there is no file. A new handle takes over the use that the server counted, and its
    // destructor gives that use back.
    handle =
        file ? m_files.insert(m_files.begin(), std::make_unique<DataFileHandle>(m_server, *file, options.kind))->get()
             : nullptr;
    return result;
}

void DataClient::closeDataFile(DataFileHandle& handle) {
    if (!isOpenDataFile(&handle)) return;
    // Descriptors must let go of the handle while it still exists; destroying it then unlocks the
    // file and returns its use to the server.
    forgetDataFile(handle);
    destroyListed(m_files, &handle);
}

bool DataClient::isOpenDataFile(const DataFileHandle* handle) const {
    return findOwner(m_files, handle) != m_files.end();
}

void DataClient::forgetDataFile(const DataFileHandle& handle) {
    forEachClass([&](ClassDescriptor& descriptor) { descriptor.forgetDataFile(currentOperation(), handle); });
}

DataFileError DataClient::lockDataFiles(DataFileHandle* handle) {
    if (handle) return handle->dataFile().lockForClient(*handle);
    std::vector<DataFileHandle*> locked;
    for (const auto& open : m_files) {
        // Two handles of one file would refuse each other.
        const auto isSameFile = [&](DataFileHandle* other) { return &other->dataFile() == &open->dataFile(); };
        // With handles A and B on one file and C on another, A is locked, B is skipped and C is
        // locked. If C is refused, A is unlocked again and the error of C is returned.
        if (std::ranges::any_of(locked, isSameFile)) continue;
        if (const DataFileError result = lockDataFiles(open.get()); result != DataFileError::None) {
            for (DataFileHandle* earlier : locked) unlockDataFiles(earlier);
            return result;
        }
        locked.push_back(open.get());
    }
    return DataFileError::None;
}

void DataClient::unlockDataFiles(DataFileHandle* handle, bool allLevels) {
    for (const auto& open : m_files) {
        // Only handles in the list are matched, so one that is not open here is ignored, while
        // null unlocks through every open handle.
        if (!handle || handle == open.get()) open->dataFile().unlockForClient(*open, allLevels);
    }
}

bool DataClient::holdsExclusiveUse() const {
    return std::ranges::any_of(m_files, [](const auto& open) { return open->dataFile().isHeldExclusivelyBy(*open); });
}

RecordContext& DataClient::createContext(RecordContext* parent) {
    // New contexts go to the front, which keeps the oldest at the back, where mainContext() looks
    // for it.
    return **m_contexts.insert(m_contexts.begin(), std::make_unique<RecordContext>(*this, parent));
}

void DataClient::destroyContext(RecordContext& context) {
    item_places::noteChange();
    context.endOperation(false);
    forEachClass([&](ClassDescriptor& descriptor) {
        for (const auto& buffer : descriptor.buffers()) {
            if (buffer->home().context != &context) continue;
            // A buffer whose context is leaving passes to the first other context that still finds
            // it as its nearest one; as the list is newest first, that is the newest such context.
            // This happens before the parent links change below.
            const auto heir = std::ranges::find_if(m_contexts, [&](const auto& other) {
                return other.get() != &context &&
                       other->nearestBuffer(descriptor, buffer->home().dataFile) == buffer.get();
            });
            if (heir != m_contexts.end()) buffer->home().context = heir->get();
        }
        // Buffers that found an heir have a new home by now, so only those that no other context
        // reaches are dropped.
        descriptor.dropBuffersIf([&](const RecordBuffer& buffer) { return buffer.home().context == &context; });
    });
    for (const auto& other : m_contexts) {
        // Children move up to the grandparent: if C has parent B and B has parent A, destroying B
        // leaves C with parent A, so no context keeps a pointer to a destroyed one.
        if (other->m_parent == &context) other->m_parent = context.m_parent;
    }
    // Must be read before the context is destroyed. The main context then takes over, unless the
    // last context has just gone.
    const bool wasCurrent = RecordContext::current() == &context;
    destroyListed(m_contexts, &context);
    if (wasCurrent && mainContext()) mainContext()->makeCurrent();
}

void DataClient::endAllOperations() {
    for (const auto& context : m_contexts) {
        context->endOperation(false);
        context->releaseBindings();
    }
}

Operation& DataClient::currentOperation() {
    RecordContext* current = RecordContext::current();
    if (current && &current->client() == this) return *current;
    // Discards an error left by earlier work without a context, so that it is not taken for one of
    // the next operation. A caller that wants the error must therefore keep the reference it got,
    // as followDefinitionsIn() does, and not call this again.
    m_withoutContext.takeError();
    return m_withoutContext;
}

DataClient::ClassKey DataClient::keyOf(const ItemScope& scope, int32_t group) {
    // Only classes of variables may be made on demand, those of a library only if there is one.
    // Local variables get the sentinel scope in place of their library, and the system groups all
    // share the one key code kSystem.
    switch (group) {
        case item_group::kLibraryVariables: return {scope.library, group, scope.library != nullptr};
        case item_group::kClassVariables: return {scope.library, static_cast<ClassCode>(scope.classWord), true};
        case item_group::kLocalVariables:
            return {methodInstanceScope(), static_cast<ClassCode>(scope.methodWord), true};
        default: return {scope.library, item_group::isSystem(group) ? item_group::kSystem : group, false};
    }
}

ClassDescriptor* DataClient::lookUp(const ClassKey& key) {
    // A bucket mixes codes that are equal modulo 64, such as 1 and 65, so the code itself has to
    // be compared too. A negative code wraps to a large unsigned number first: -1 lands in bucket
    // 63.
    for (const auto& descriptor : bucketOf(key.code)) {
        if (descriptor->code() != key.code) continue;
        // The words of running methods are no group codes, so they never mean a built-in class.
        if (key.scope == methodInstanceScope() ? descriptor->scope() == key.scope : descriptor->belongsTo(key.scope)) {
            return descriptor.get();
        }
    }
    return nullptr;
}

ClassDescriptor& DataClient::addClass(std::unique_ptr<ClassDescriptor> descriptor) {
    item_places::noteChange();
    Bucket& bucket = bucketOf(descriptor->code());
    return **bucket.insert(bucket.begin(), std::move(descriptor));
}

ClassDescriptor* DataClient::findClass(const ItemScope& scope, int32_t group) {
    // Recorded before the lookup, so lastUsedScope() also reports a scope in which no class was
    // found.
    m_lastUsedScope = scope;
    const ClassKey key = keyOf(scope, group);
    if (key.code == 0) return nullptr;
    ClassDescriptor* found = lookUp(key);
    if (found || !key.madeOnDemand) return found;
    // Reached only for classes of variables; an unknown file class has already returned null. The
    // file is set without the keeps-file flag, so switchScopeDataFile() can later move the class
    // without `always`.
    ClassDescriptor& made = addClass(std::make_unique<ClassDescriptor>(key.scope, key.code));
    if (DataFileHandle* file = classLibraries().dataFileOfNewClass(key.scope, key.code))
        made.setDataFile(currentOperation(), file, false);
    return &made;
}

ClassDescriptor* DataClient::firstClassWhere(const std::function<bool(ClassDescriptor&)>& condition) {
    // The order is by bucket and, within a bucket, newest first, so the first match is not
    // necessarily the newest class overall. The buckets are walked in place, so the condition must
    // not add or remove classes.
    for (const Bucket& bucket : m_classes) {
        for (const auto& descriptor : bucket) {
            if (condition(*descriptor)) return descriptor.get();
        }
    }
    return nullptr;
}

void DataClient::forEachClass(const std::function<void(ClassDescriptor&)>& visit) {
    // Loading definitions may make further classes known, so the buckets are not walked while visiting.
    std::vector<ClassDescriptor*> classes;
    for (const Bucket& bucket : m_classes) {
        for (const auto& descriptor : bucket) classes.push_back(descriptor.get());
    }
    // Classes made during the walk are not visited. The collected pointers survive such additions,
    // because a growing bucket moves its unique_ptrs and not the descriptors.
    for (ClassDescriptor* descriptor : classes) visit(*descriptor);
}

ClassDescriptor* DataClient::findClassByName(std::string_view name, const Library* scope) {
    return firstClassWhere([&](const ClassDescriptor& descriptor) {
        return (!scope || descriptor.belongsTo(scope)) && hasName(descriptor, name);
    });
}

ClassDescriptor* DataClient::findClassByName(std::string_view name, const DataFile& file) {
    ClassDescriptor* showing = firstClassWhere([&](const ClassDescriptor& descriptor) {
        return descriptor.dataFile() && &descriptor.dataFile()->dataFile() == &file && hasName(descriptor, name);
    });
    // Without a class on that file, any class of the name will do, whatever its library or data
    // file.
    return showing ? showing : findClassByName(name);
}

ClassDescriptor* DataClient::findClassDescriptor(const FileClass& fileClass, const Library* scope) {
    ClassDescriptor* showing = firstClassWhere([&](const ClassDescriptor& descriptor) {
        return (!scope || descriptor.belongsTo(scope)) &&
               std::ranges::any_of(descriptor.buffers(),
                                   [&](const auto& buffer) { return buffer->fileClass() == &fileClass; });
    });
    return showing ? showing : findClassByName(fileClass.name(), scope);
}

bool DataClient::nextClassOfScope(const ItemScope& scope, ClassDescriptor*& cursor) {
    bool passedCursor = cursor == nullptr;
    cursor = firstClassWhere([&](const ClassDescriptor& descriptor) {
        // The exchange returns the old flag and then sets it once the cursor is met, so the cursor
        // itself is passed over. With classes A, B, C and the cursor at B, A and B give false and
        // C is the first to be tested against the scope. A null cursor starts with the flag set,
        // so A is tested at once.
        return std::exchange(passedCursor, passedCursor || &descriptor == cursor) &&
               descriptor.belongsTo(scope.library);
    });
    return cursor != nullptr;
}

DataFileError DataClient::setClassName(const ItemScope& scope, int32_t group, std::string_view name) {
    const ClassKey key = keyOf(scope, group);
    if (key.code == 0) return DataFileError::NoRecordBuffer;
    ClassDescriptor* descriptor = findClass(scope, group);
    // findClass() has already made any class of variables that can be made on demand, so this
    // mainly adds file classes. A class that is already known is only renamed.
    if (!descriptor) descriptor = &addClass(std::make_unique<ClassDescriptor>(key.scope, key.code));
    descriptor->setName(name);
    return DataFileError::None;
}

void DataClient::removeClass(const ItemScope& scope, int32_t group) {
    const ClassKey key = keyOf(scope, group);
    // Uses lookUp() and not findClass(), which would make a missing class of variables just to
    // remove it. For an unknown class the null pointer matches no list entry and nothing happens.
    destroyListed<ClassDescriptor>(bucketOf(key.code), lookUp(key));
}

void DataClient::removeScope(const Library* scope) {
    for (Bucket& bucket : m_classes) {
        std::erase_if(bucket, [&](const auto& descriptor) {
            return descriptor->isLibraryDefined() && descriptor->scope() == scope;
        });
    }
}

DataFileHandle* DataClient::classDataFile(const ItemScope& scope, int32_t group) {
    // Asking can itself make a class of variables known, with the file that the libraries choose
    // for it.
    const ClassDescriptor* descriptor = findClass(scope, group);
    return descriptor ? descriptor->dataFile() : nullptr;
}

bool DataClient::setClassDataFile(const ItemScope& scope, int32_t group, DataFileHandle* handle, bool keepsFile) {
    ClassDescriptor* descriptor = findClass(scope, group);
    if (descriptor) descriptor->setDataFile(currentOperation(), handle, keepsFile);
    return descriptor != nullptr;
}

void DataClient::switchScopeDataFile(const Library* scope, const FileSwitch& change) {
    if (change.from == change.to) return;
    forEachClass([&](ClassDescriptor& descriptor) {
        const bool anyFile = change.allClasses && descriptor.code() != class_code::kClassDirectory;
        if (!descriptor.isLibraryDefined() || descriptor.scope() != scope) return;
        // Switching from file A to B moves the classes on A that do not keep their file. A class
        // on file C moves only with `allClasses`, and one that keeps its file only with `always`.
        // The class directory moves only if it is on A itself.
        if ((anyFile || descriptor.dataFile() == change.from) && (change.always || !descriptor.keepsFile())) {
            descriptor.setDataFile(currentOperation(), change.to, change.keepsFile.value_or(descriptor.keepsFile()));
        }
    });
}

DefinitionList* DataClient::classDefinitions(const ItemScope& scope, int32_t group) {
    ClassDescriptor* descriptor = findClass(scope, group);
    return descriptor ? descriptor->definitions() : nullptr;
}

DefinitionList* DataClient::freshClassDefinitions(const ItemScope& scope, int32_t group) {
    ClassDescriptor* descriptor = findClass(scope, group);
    if (!descriptor) return nullptr;
    if (descriptor->dataFile() && classLibraries().isLocalSqlScope(descriptor->scope())) {
        Operation& operation = currentOperation();
        DataFile& file = descriptor->dataFile()->dataFile();
        FileClass* fileClass = file.findClassByName(operation, descriptor->name(), descriptor->nameCase());
        // Replaced only if the file has a class of that name; otherwise the definitions held so
        // far are returned.
        if (fileClass) descriptor->setDefinitions(classStoredDefinitions(operation, file, fileClass->number()));
    }
    return descriptor->definitions();
}

void DataClient::setFieldExtra(const ItemScope& scope, int32_t group, int field, Calculation parameter) {
    ClassDescriptor* descriptor = findClass(scope, group);
    if (!descriptor) return;
    if (DefinitionList* definitions = descriptor->definitions()) definitions->setExtraParameter(field, parameter);
    // Buffers hold their own copies, so changing the definitions alone would not reach them. They
    // are updated even when the class has no definitions.
    for (const auto& buffer : descriptor->buffers()) buffer->setColumnParameter(field, parameter);
}

void DataClient::dropClassData(const ItemScope& scope, int32_t group) {
    if (ClassDescriptor* descriptor = findClass(scope, group)) descriptor->dropClassData();
}

DataFileError DataClient::followClassDefinitions(const ItemScope& scope, int32_t group) {
    ClassDescriptor* descriptor = item_group::isFileClass(group) ? findClass(scope, group) : nullptr;
    if (!descriptor) return DataFileError::None;
    // Done ahead of the tests below, so the data is dropped even for a class that no data file has
    // to follow.
    descriptor->dropClassData();
    if (!descriptor->isLibraryDefined() || !isDataFileKind(descriptor->libraryClassKind()) ||
        !descriptor->definitions())
        return DataFileError::None;
    DataFileError first = DataFileError::None;
    for (const auto& handle : m_files) {
        const DataFileError followed = followDefinitionsIn(*handle, *descriptor);
        // Only the first error is kept, but the loop goes on: if the second and third of four
        // files fail, the fourth is still handled and the second file's error is returned.
        if (first == DataFileError::None) first = followed;
    }
    item_places::noteChange();
    return first;
}

DataFileError DataClient::followDefinitionsIn(DataFileHandle& handle, ClassDescriptor& descriptor) {
    DataFile& file = handle.dataFile();
    Operation& operation = currentOperation();
    const FileClass* fileClass = file.findClassByName(operation, descriptor.name(), descriptor.nameCase());
    // A file without the class has nothing to follow, so the result is whatever error the lookup
    // left behind.
    if (!fileClass) return operation.takeError();
    const uint32_t slot = fileClass->number();
    // The class's records and indexes may change under them.
    dropFileClassBuffers(handle, slot);
    descriptor.findState().recordSet.reset();
    const NewDefinitions wanted{.definitions = *descriptor.definitions(), .nameCase = descriptor.nameCase()};
    return followDefinitions(operation, file, slot, wanted);
}

void DataClient::dropKeyedBuffers(const ItemScope& scope, int32_t group, const DataFileHandle& handle) {
    if (ClassDescriptor* descriptor = findClass(scope, group)) {
        descriptor->dropBuffersIf([&](const RecordBuffer& buffer) { return buffer.home().dataFile == &handle; });
    }
}

void DataClient::dropFileClassBuffers(const DataFileHandle& handle, uint32_t slot) {
    const FileClass* fileClass = handle.dataFile().findOpenClass(slot);
    if (!fileClass) return;
    // Visits every descriptor, since classes of several libraries can have buffers on the same
    // file class.
    forEachClass([&](ClassDescriptor& descriptor) {
        descriptor.dropBuffersIf([&](const RecordBuffer& buffer) { return buffer.fileClass() == fileClass; });
    });
}

bool DataClient::freeUnusedDefinitions() {
    bool freed = false;
    // The call stands left of the || so that it runs for every class; the other way round, the
    // first success would stop all further freeing.
    forEachClass([&](ClassDescriptor& descriptor) { freed = descriptor.freeDefinitions() || freed; });
    return freed;
}

}  // namespace pardo
