#pragma once

#include <memory>
#include <string>
#include <vector>

#include "runtime/datafiles/client/ClassLibraries.h"

namespace pardo {

struct FindState;

/// What the data client knows of one class that the application has touched: a file class of a library, a group of
/// variables, or one of the two built-in classes. It owns the class's record buffers in all contexts.
class ClassDescriptor {
public:
    /// A class that its library defines.
    ClassDescriptor(Library* scope, ClassCode code);

    /// A built-in class, which belongs to every scope.
    ClassDescriptor(ClassCode code, std::string name, std::unique_ptr<DefinitionList> definitions);
    ~ClassDescriptor();

    Library* scope() const { return m_scope; }
    ClassCode code() const { return m_code; }
    bool belongsTo(const Library* scope) const { return m_scope == scope || !m_scope; }
    bool isLibraryDefined() const { return m_libraryDefined; }

    /// The name under which data files know the class. Another name drops buffers and definitions.
    const std::string& name() const { return m_name; }
    void setName(std::string_view name);
    NameCase nameCase() const { return classLibraries().fileNameCase(m_scope); }

    /// The kind that the class has where no buffer says otherwise.
    ClassKind libraryClassKind() const;

    DataFileHandle* dataFile() const { return m_dataFile; }

    /// Whether the class keeps its data file when its library switches to another.
    bool keepsFile() const { return m_keepsFile; }

    /// A class that had no data file takes its buffers along to the new one.
    void setDataFile(Operation& operation, DataFileHandle* dataFile, bool keepsFile);

    /// For a data file that is being closed. The field values of one buffer are kept.
    void forgetDataFile(Operation& operation, const DataFileHandle& dataFile);

    /// Loaded on first use; null when the library has none.
    DefinitionList* definitions();
    void setDefinitions(std::unique_ptr<DefinitionList> definitions) { m_definitions = std::move(definitions); }

    /// Whether there were any to free. Those of built-in classes stay.
    bool freeDefinitions();

    /// After the library changed the class: buffers in memory become stale, the others go.
    void dropClassData();

    /// Newest first. A pointer lasts until that buffer is dropped.
    const std::vector<std::unique_ptr<RecordBuffer>>& buffers() const { return m_buffers; }

    /// The context's own buffer for that data file; one without a data file serves for all.
    RecordBuffer* bufferOf(const Operation& context, const DataFileHandle* dataFile) const;

    /// A class that the data file lacks is created in it. Null when there are no definitions, or with an error
    /// recorded.
    RecordBuffer* makeBuffer(Operation& context, DataFileHandle* dataFile, ClassKind kind);
    RecordBuffer& copyBuffer(RecordBuffer& original, Operation& context);

    /// Brings a buffer in line with the definitions, for that data file and kind. Fails as makeBuffer() does.
    bool adaptBuffer(Operation& operation, RecordBuffer& buffer, DataFileHandle* dataFile, ClassKind kind);

    /// What the find commands remember of the class.
    FindState& findState();

    template <class Condition>
    void dropBuffersIf(Condition condition) {
        std::erase_if(m_buffers, [&](const auto& buffer) { return condition(*buffer); });
    }

private:
    FileClass* fileClassIn(Operation& operation, DataFileHandle& dataFile);
    RecordBuffer& addBuffer(std::unique_ptr<RecordBuffer> buffer);

    Library* m_scope = nullptr;
    ClassCode m_code;
    bool m_libraryDefined = true;
    bool m_keepsFile = false;
    std::string m_name;
    DataFileHandle* m_dataFile = nullptr;
    std::unique_ptr<DefinitionList> m_definitions;
    std::vector<std::unique_ptr<RecordBuffer>> m_buffers;
    std::unique_ptr<FindState> m_findState;
};

}  // namespace pardo
