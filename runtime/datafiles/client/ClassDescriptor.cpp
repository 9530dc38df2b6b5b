/*
 * Manages one class's definitions, its link to a data file and its record buffers, each tied to a
 * context and perhaps to a data file. Definitions are loaded from the library when first needed
 * and may be freed, to be loaded again later. Buffers are made or moved through adaptBuffer(),
 * which finds or creates the class in the data file and then records the buffer's new home.
 * Changes that can alter where items are found are reported through item_places::noteChange().
 */
#include "runtime/datafiles/client/ClassDescriptor.h"

#include <algorithm>

#include "runtime/datafiles/client/DataFileHandle.h"
#include "runtime/datafiles/sets/FindState.h"
#include "runtime/foundation/items/ItemPlaces.h"

namespace pardo {

ClassDescriptor::ClassDescriptor(Library* scope, ClassCode code) : m_scope(scope), m_code(code) {
    item_places::noteChange();
}

// The scope stays null, which makes the class belong to every scope. Its definitions are neither
// loaded from a library nor freed.
ClassDescriptor::ClassDescriptor(ClassCode code, std::string name, std::unique_ptr<DefinitionList> definitions)
    : m_code(code), m_libraryDefined(false), m_name(std::move(name)), m_definitions(std::move(definitions)) {
    item_places::noteChange();
}

ClassDescriptor::~ClassDescriptor() {
    item_places::noteChange();
}

FindState& ClassDescriptor::findState() {
    if (!m_findState) m_findState = std::make_unique<FindState>();
    return *m_findState;
}

void ClassDescriptor::setName(std::string_view name) {
    // Cut before the comparison, so that an overlong name equal to the current one once cut drops
    // nothing.
    name = name.substr(0, CountedString::kMaxCapacity);
    if (name == m_name) return;
    m_name = name;
    m_buffers.clear();
    freeDefinitions();
}

ClassKind ClassDescriptor::libraryClassKind() const {
    return m_libraryDefined ? scopeClassMode(m_scope, m_code) : ClassKind::MemoryOnly;
}

// Buffers move only when the class goes from no file to one. On a switch between files they stay
// with their old file, and bufferOf() tells them apart by it.
void ClassDescriptor::setDataFile(Operation& operation, DataFileHandle* dataFile, bool keepsFile) {
    if (dataFile && !m_dataFile && !m_buffers.empty()) {
        if (const ClassKind kind = libraryClassKind(); isDataFileKind(kind)) {
            for (const auto& buffer : m_buffers) adaptBuffer(operation, *buffer, dataFile, kind);
        }
    }
    // The class's records are then found in other buffers.
    if (dataFile != m_dataFile) item_places::noteChange();
    m_dataFile = dataFile;
    m_keepsFile = keepsFile;
}

// Drops the buffers of the closing file. If that would leave none, the newest is first adapted to
// the class's remaining data file or to memory, which changes its home and so spares it below.
void ClassDescriptor::forgetDataFile(Operation& operation, const DataFileHandle& dataFile) {
    // Comes first, so that m_dataFile below is no longer the file being closed.
    if (m_dataFile == &dataFile) setDataFile(operation, nullptr, false);
    const auto isLinked = [&](const RecordBuffer& buffer) { return buffer.home().dataFile == &dataFile; };
    if (!m_buffers.empty() && std::ranges::all_of(m_buffers, [&](const auto& buffer) { return isLinked(*buffer); })) {
        const ClassKind kind = libraryClassKind();
        adaptBuffer(operation, *m_buffers.front(), m_dataFile, isDataFileKind(kind) ? kind : ClassKind::MemoryOnly);
    }
    dropBuffersIf(isLinked);
}

// A null answer is not remembered: the next call asks the library again.
DefinitionList* ClassDescriptor::definitions() {
    if (!m_definitions && m_libraryDefined)
        m_definitions = classLibraries().classDefinitionsFromLibrary(m_scope, m_code);
    return m_definitions.get();
}

bool ClassDescriptor::freeDefinitions() {
    return m_libraryDefined && std::exchange(m_definitions, nullptr) != nullptr;
}

// Freeing the definitions makes the next definitions() call load the changed ones.
void ClassDescriptor::dropClassData() {
    freeDefinitions();
    dropBuffersIf([](const RecordBuffer& buffer) { return buffer.home().kind != ClassKind::MemoryOnly; });
    for (const auto& buffer : m_buffers) buffer->home().stale = true;
}

// The search runs from the newest buffer, so a newer one without a data file is taken before an
// older one that matches exactly.
RecordBuffer* ClassDescriptor::bufferOf(const Operation& context, const DataFileHandle* dataFile) const {
    for (const auto& buffer : m_buffers) {
        const RecordBuffer::Home& home = buffer->home();
        if (home.context == &context && (home.dataFile == dataFile || !home.dataFile)) return buffer.get();
    }
    return nullptr;
}

RecordBuffer* ClassDescriptor::makeBuffer(Operation& context, DataFileHandle* dataFile, ClassKind kind) {
    // Starts with an empty definition list; adaptBuffer() brings in the fields. A failure there
    // returns before the buffer joins m_buffers.
    auto buffer = std::make_unique<RecordBuffer>(nullptr, std::make_unique<DefinitionList>());
    buffer->home().context = &context;
    if (!adaptBuffer(context, *buffer, dataFile, kind)) return nullptr;
    buffer->clearRecord();
    return &addBuffer(std::move(buffer));
}

RecordBuffer& ClassDescriptor::copyBuffer(RecordBuffer& original, Operation& context) {
    RecordBuffer& copy = addBuffer(original.duplicate());
    copy.home().context = &context;
    return copy;
}

RecordBuffer& ClassDescriptor::addBuffer(std::unique_ptr<RecordBuffer> buffer) {
    // The front keeps the newest first. The vector moves only the owning pointers, so pointers to
    // other buffers stay valid.
    return **m_buffers.insert(m_buffers.begin(), std::move(buffer));
}

bool ClassDescriptor::adaptBuffer(Operation& operation, RecordBuffer& buffer, DataFileHandle* dataFile,
                                  ClassKind kind) {
    item_places::noteChange();
    const bool inFile = dataFile && isDataFileKind(kind);
    FileClass* fileClass = inFile ? fileClassIn(operation, *dataFile) : nullptr;
    // A file class is enough for a buffer in a file; without a file, the definitions are required.
    if (inFile ? !fileClass : !definitions()) return false;
    if (!buffer.adaptToClass(operation, fileClass, definitions())) return false;
    buffer.home().dataFile = inFile ? dataFile : nullptr;
    // A data-file kind without a data file becomes MemoryOnly. The home changes only after
    // success, so a failed call leaves it as it was.
    buffer.home().kind = inFile || kind == ClassKind::Unavailable ? kind : ClassKind::MemoryOnly;
    return true;
}

FileClass* ClassDescriptor::fileClassIn(Operation& operation, DataFileHandle& dataFile) {
    FileClass* found = dataFile.dataFile().findClassByName(operation, m_name, nameCase());
    // A recorded error means that the null may not prove the class absent, so nothing is created
    // then.
    if (found || operation.failed() || !definitions()) return found;
    return dataFile.dataFile().createClass(operation, m_name, *definitions(), nameCase());
}

}  // namespace pardo
