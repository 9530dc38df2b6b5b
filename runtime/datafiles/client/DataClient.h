#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "runtime/datafiles/client/ClassDescriptor.h"
#include "runtime/datafiles/client/DataFileHandle.h"
#include "runtime/datafiles/client/RecordContext.h"

namespace pardo {

/// What the running application sees of the data files: its open files, its record contexts, and a descriptor for every
/// class that it has touched. A class is named by a scope and a group code, as in an item reference. Errors that a call
/// does not give back are recorded in the current context.
class DataClient {
public:
    explicit DataClient(DataFileServer& server);
    DataClient(const DataClient&) = delete;
    DataClient& operator=(const DataClient&) = delete;
    ~DataClient();

    DataFileServer& server() const { return m_server; }

    // Data files.

    /// A file that cannot be shared for want of locks is opened unshared; the handle tells which it was.
    DataFileError openDataFile(DataFileHandle*& handle, std::string_view name, const Folder& folder = {},
                               OpenOptions options = {});
    void closeDataFile(DataFileHandle& handle);
    bool isOpenDataFile(const DataFileHandle* handle) const;

    /// Newest first.
    const std::vector<std::unique_ptr<DataFileHandle>>& openFiles() const { return m_files; }

    /// Exclusive use of one file or, with null, of all. After Declined none of them is locked by this call.
    DataFileError lockDataFiles(DataFileHandle* handle);
    void unlockDataFiles(DataFileHandle* handle, bool allLevels = false);
    /// Whether the client holds exclusive use of any of its open data files.
    bool holdsExclusiveUse() const;

    // Contexts. The oldest is the main one.

    /// The new context is the current one.
    RecordContext& createContext(RecordContext* parent = nullptr);

    /// A buffer that another context still falls back on passes to that one.
    void destroyContext(RecordContext& context);
    RecordContext* mainContext() const { return m_contexts.empty() ? nullptr : m_contexts.back().get(); }

    /// After an error: ends every operation without a commit and every prepare, and releases all list bindings.
    void endAllOperations();

    // Classes. A descriptor lasts until its class or scope is removed.

    /// Classes of variables are made when first asked for; file classes come from setClassName().
    ClassDescriptor* findClass(const ItemScope& scope, int32_t group);
    ClassDescriptor* findClass(const ItemRef& item) { return findClass(item.scope(), item.groupCode()); }
    /// The first class of that name; a scope limits the search to the classes that the library sees.
    ClassDescriptor* findClassByName(std::string_view name, const Library* scope = nullptr);
    /// The same among every library's classes, but one whose data file is `file` comes before the others.
    ClassDescriptor* findClassByName(std::string_view name, const DataFile& file);

    /// The class that shows a file class: one with a buffer on it, else one of its name. A scope limits the search.
    ClassDescriptor* findClassDescriptor(const FileClass& fileClass, const Library* scope = nullptr);

    /// The scope of the last findClass().
    const ItemScope& lastUsedScope() const { return m_lastUsedScope; }

    /// Steps through the classes that the scope sees, from null. False at the end.
    bool nextClassOfScope(const ItemScope& scope, ClassDescriptor*& cursor);

    /// `visit` must not remove classes.
    void forEachClass(const std::function<void(ClassDescriptor&)>& visit);
    /// The same, walking the classes in place, for a `visit` that neither makes classes known nor removes them.
    template <typename Visit>
    void forEachKnownClass(Visit&& visit) const {
        for (const Bucket& bucket : m_classes) {
            for (const auto& descriptor : bucket) visit(static_cast<const ClassDescriptor&>(*descriptor));
        }
    }

    /// Makes the class known if it is not. NoRecordBuffer for a code that names no class.
    DataFileError setClassName(const ItemScope& scope, int32_t group, std::string_view name);
    void removeClass(const ItemScope& scope, int32_t group);
    void removeScope(const Library* scope);

    /// Null when the class is unknown or has none.
    DataFileHandle* classDataFile(const ItemScope& scope, int32_t group);

    /// False when the class is unknown.
    bool setClassDataFile(const ItemScope& scope, int32_t group, DataFileHandle* handle, bool keepsFile = false);

    struct FileSwitch {
        DataFileHandle* from = nullptr;
        DataFileHandle* to = nullptr;
        bool always = false;            ///< also classes that keep their file
        bool allClasses = false;        ///< also classes of other files, but never the class directory
        std::optional<bool> keepsFile;  ///< for the switched classes; without it each keeps its own flag
    };
    void switchScopeDataFile(const Library* scope, const FileSwitch& change);

    // Definitions and buffers.

    /// Loaded on first use; null when there are none.
    DefinitionList* classDefinitions(const ItemScope& scope, int32_t group);

    /// The same, but a class of local SQL takes them anew from its data file.
    DefinitionList* freshClassDefinitions(const ItemScope& scope, int32_t group);

    /// Sets a field's second parameter in the definitions and in every buffer.
    void setFieldExtra(const ItemScope& scope, int32_t group, int field, Calculation parameter);
    void dropClassData(const ItemScope& scope, int32_t group);

    /// After the library saved new definitions for a file class: drops the class's data as dropClassData() does, and
    /// brings every open data file that holds the class in line with them, its records converted and its indexes made
    /// and dropped as far as the change needs. A file that cannot follow is left as it was and the first such error is
    /// given; the others still follow. A class that the library keeps out of data files leaves them alone.
    DataFileError followClassDefinitions(const ItemScope& scope, int32_t group);
    void dropKeyedBuffers(const ItemScope& scope, int32_t group, const DataFileHandle& handle);
    void dropFileClassBuffers(const DataFileHandle& handle, uint32_t slot);

    /// For when memory is short; no pointer to definitions may be in use. Buffers have copies of their own.
    bool freeUnusedDefinitions();

private:
    static constexpr size_t kBuckets = 64;
    using Bucket = std::vector<std::unique_ptr<ClassDescriptor>>;

    struct ClassKey {
        Library* scope = nullptr;
        ClassCode code = 0;
        bool madeOnDemand = false;
    };

    static ClassKey keyOf(const ItemScope& scope, int32_t group);
    Bucket& bucketOf(ClassCode code) { return m_classes[static_cast<size_t>(code) % kBuckets]; }
    ClassDescriptor* lookUp(const ClassKey& key);
    ClassDescriptor& addClass(std::unique_ptr<ClassDescriptor> descriptor);
    ClassDescriptor* firstClassWhere(const std::function<bool(ClassDescriptor&)>& condition);
    void forgetDataFile(const DataFileHandle& handle);
    DataFileError followDefinitionsIn(DataFileHandle& handle, ClassDescriptor& descriptor);
    Operation& currentOperation();

    DataFileServer& m_server;
    std::vector<std::unique_ptr<DataFileHandle>> m_files;
    std::vector<std::unique_ptr<RecordContext>> m_contexts;  ///< newest first
    std::array<Bucket, kBuckets> m_classes;
    ItemScope m_lastUsedScope;
    Operation m_withoutContext;
};

}  // namespace pardo
