/*
 * Keeps one class's method table and one method of it unpacked in an edit buffer, so that lines
 * can be changed without touching the table. loadMethod fills the buffer from the table and
 * storeMethod writes it back; what is not stored before another load, or before a call that
 * forgets the current method, is lost. Lines are rendered through a scope that is built when first
 * needed and renewed when the method or its locals change. A method instance stands beside the
 * buffer, and a watcher shared by the open editors reports when a running one ends.
 */
#include "runtime/devtools/editor/EditedClass.h"

#include <fmt/format.h>

#include "runtime/datafiles/client/DataClient.h"
#include "runtime/datafiles/context/ApplicationLayer.h"
#include "runtime/foundation/core/Settings.h"
#include "runtime/foundation/definitions/ItemNumberMap.h"
#include "runtime/library/classes/ClassDataUse.h"
#include "runtime/methods/code/MethodErrors.h"
#include "runtime/methods/compiler/MethodText.h"
#include "runtime/methods/execution/EditorWatcher.h"
#include "runtime/methods/execution/MethodInstance.h"
#include "runtime/methods/scope/MethodScope.h"
#include "runtime/shell/events/EventQueue.h"

namespace pardo {
namespace {

constexpr int32_t kReadOnlyAttribute = 1;
/// The method list shows the name from this column on.
constexpr size_t kNameColumn = 4;

/// The open editors' classes, told when a method instance is destroyed.
class InstanceWatch final : public EditorWatcher {
public:
    /// Never destroyed: instances and editors may still end while the program exits.
    static InstanceWatch& get() {
        static auto* watch = new InstanceWatch();
        return *watch;
    }

    void add(EditedClass& edited) {
        // The watcher is installed only while at least one class is registered. The first class
        // saves the watcher that was there before, and the last one to leave puts it back.
        if (m_classes.empty()) m_previous = Service<EditorWatcher>::install(this);
        m_classes.push_back(&edited);
    }
    void remove(EditedClass& edited) {
        std::erase(m_classes, &edited);
        if (m_classes.empty()) Service<EditorWatcher>::install(m_previous);
    }

    void methodInstanceGone(MethodInstance& instance) override {
        // An editor's class may make a new instance while it is told; the list itself does not change.
        for (EditedClass* edited : m_classes) edited->methodInstanceGone(instance);
        // Passed on so that the watcher installed earlier still hears of every instance.
        if (m_previous) m_previous->methodInstanceGone(instance);
    }

private:
    // Not owned: each class enters itself in its constructor and leaves in its destructor.
    std::vector<EditedClass*> m_classes;
    EditorWatcher* m_previous = nullptr;
};

}  // namespace

std::string libraryPrefixOf(const Library* library, const Library* current) {
    if (!library || library == current) return {};
    std::string name = applicationLayer().libraryName(library);
    // A library without a name gives an empty prefix, not a lone separator.
    return name.empty() ? name : name + settings().pathSeparator;
}

EditedClass::EditedClass(Library& library, ClassNumber number)
    : m_library(&library),
      m_number(number),
      m_menuClass(library.classKind(number) == LibraryClassKind::Menu),
      m_methods(library, number) {
    // Registered in the body, when all members exist, because the watch may call
    // methodInstanceGone from here on.
    InstanceWatch::get().add(*this);
}

EditedClass::~EditedClass() {
    // The body of a destructor runs before the members are destroyed, so the end of m_ownInstance
    // is no longer reported to this object.
    InstanceWatch::get().remove(*this);
}

void EditedClass::attachInstance(bool takeRunning) {
    m_running = {};
    // Both holders are emptied before the old instance is destroyed. While its end is being
    // reported, instance() gives null and not a pointer to the dying object.
    std::unique_ptr<MethodInstance> previous = std::move(m_ownInstance);
    previous.reset();
    if (m_current < 0) return;
    // Only the first event of the queue is looked at, and it must match in library, class and
    // method number. A running instance of another method leads to an instance of the editor's
    // own.
    if (Event* head = methodQueue().first(); takeRunning && MethodInstance::isMethodInstance(head)) {
        auto* running = static_cast<MethodInstance*>(head);
        if (running->library() == m_library && running->classNumber() == m_number &&
            running->methodNumber() == m_current) {
            m_running = Handle<MethodInstance>(*running);
            return;
        }
    }
    m_ownInstance = std::make_unique<MethodInstance>(m_library, m_number, m_current);
}

MethodInstance* EditedClass::instance() const {
    if (MethodInstance* running = m_running.get()) return running;
    return m_ownInstance.get();
}

void EditedClass::methodInstanceGone(const MethodInstance& instance) {
    // The end of the editor's own instance is reported here too and is ignored, since m_running
    // does not point to it.
    if (m_running.get() != &instance) return;
    m_running = {};
    if (m_current >= 0) m_ownInstance = std::make_unique<MethodInstance>(m_library, m_number, m_current);
}

int16_t EditedClass::takeRunningLocals(std::optional<ItemRef>& heldItem) {
    const MethodInstance* running = m_running.get();
    // With no running instance held, no current method or no locals in the instance, the buffer
    // keeps its own definitions.
    if (!running || m_current < 0 || running->localVariables().count() == 0) return 0;
    // The running instance's locals keep their numbers; one defined here meanwhile takes a free number, and the
    // lines that name it are rewritten to follow.
    auto locals = std::make_unique<DefinitionList>(running->localVariables());
    // Collects old and new numbers during the merge. If a local that the editor defined as 3
    // clashes and gets 5, the map turns 3 into 5 in the buffer's lines, and below in heldItem.
    ItemNumberMap places(ItemNumberMap::Mode::TranslateInGroup, item_group::kLocalVariables);
    if (const DefinitionList* own = m_buffer.localDefinitions()) {
        locals->mergeFrom(*own, places, DefinitionList::OnClash::Keep, true);
        (void)m_buffer.remapItems(lineScope(), places);
    }
    const MethodError error = m_buffer.setLocalDefinitions(lineScope(), std::move(locals), false);
    // The scope still holds the locals from before the merge, so the lineScope() call below must
    // load them again.
    m_localsShown = false;
    if (heldItem && heldItem->groupCode() == item_group::kLocalVariables)
        if (const int32_t moved = places.lookup(heldItem->itemNumber()); moved > 0)
            heldItem = ItemRef(lineScope(), item_group::kLocalVariables, static_cast<int16_t>(moved));
    // NothingToDo counts as success. After any other error no method is current, so a later
    // storeMethod writes nothing.
    if (error == MethodError::None || error == MethodError::NothingToDo) return 0;
    m_current = editor_limits::kNoMethod;
    return static_cast<int16_t>(error);
}

bool EditedClass::isReadOnly() const {
    return (m_library->classFlags(m_number) & kReadOnlyAttribute) != 0;
}

std::string EditedClass::className() const {
    return std::string(m_library->className(m_number).view());
}

bool EditedClass::isEmptyMethod(int method) {
    // The current method is judged by the buffer, as the table does not yet have its latest edits.
    if (method == m_current) return m_buffer.lastLine() == 0 && m_buffer.name().empty();
    // The table has a single selected row that other code may rely on, so it is put back after the
    // look at another method.
    const int keep = m_methods.currentIndex();
    m_methods.selectRow(method);
    const bool empty = m_methods.getRowName().empty() && m_methods.codeBytes().size() <= method_code::kReservedBytes;
    m_methods.selectRow(keep);
    return empty;
}

std::string EditedClass::methodName(int method) {
    if (method == m_current) return std::string(m_buffer.name().view());
    const int keep = m_methods.currentIndex();
    m_methods.selectRow(method);
    std::string name = m_methods.getRowNameText();
    m_methods.selectRow(keep);
    return name;
}

std::string EditedClass::methodListText(int method) {
    std::string text = fmt::format("{}", method);
    // Pads with spaces to column 4 and leaves at least one space after the number: 7 gets three,
    // 12 gets two and 500 gets one.
    text.resize(std::max(text.size() + 1, kNameColumn), ' ');
    return text + methodName(method);
}

void EditedClass::loadMethod(int method) {
    // lineScope() compares method numbers only, so without this a reload of the same method would
    // go on using its old locals.
    m_localsShown = false;
    if (method < 0 || method > editor_limits::kLastMethod) {
        // A number outside 0 to 500 leaves an empty, indexed buffer, so that the line calls still
        // work on it.
        m_current = editor_limits::kNoMethod;
        m_buffer.clear();
        m_buffer.rebuildIndex();
        return;
    }
    m_current = method;
    m_methods.selectRow(method);
    m_methods.readIndexedCode(m_buffer, true);
    (void)m_buffer.recomputeIndentation();
}

int16_t EditedClass::storeMethod() {
    if (m_current < 0) return 0;
    // Normalising changes the edit buffer itself, not a copy of it.
    m_buffer.normalize();
    m_methods.selectRow(m_current);
    const int16_t error = m_methods.writeRowCode(m_buffer, true);
    // The buffer keeps its content after an error, but with no method current the next storeMethod
    // returns 0 and writes nothing.
    if (error != 0) m_current = editor_limits::kNoMethod;
    return error;
}

const ItemScope& EditedClass::lineScope() const {
    // Works in two stages: a new scope when the method number differs, then the locals when they
    // are marked as out of date. The result refers to a member, so a reference kept by a caller
    // shows the new scope after a change of method.
    if (!m_scope || m_scope->methodNumber() != m_buffer.number()) {
        m_scope = std::make_unique<MethodScope>(m_library, m_number, m_buffer.number());
        m_lineScope = m_scope->itemScope();
        m_localsShown = false;
    }
    if (!m_localsShown) {
        const DefinitionList* locals = m_buffer.localDefinitions();
        m_scope->setLocalVariables(locals ? *locals : DefinitionList());
        // What the data client read of the scope's variables before is out of date.
        m_library->client().dropClassData(m_lineScope, item_group::kLocalVariables);
        m_localsShown = true;
    }
    return m_lineScope;
}

std::string EditedClass::shortLineText(int line) const {
    if (!m_buffer.isSlotUsed(line)) return {};
    // The line is loaded into a shared member, which the next call that renders or compares a line
    // overwrites.
    m_buffer.loadLine(line, m_renderedLine);
    return std::string(m_renderedLine.renderTextShort(ref(), lineScope()).view());
}

bool EditedClass::changesLine(int n, const CommandLine& line) const {
    constexpr int kLastOption = 32;
    // An unused slot counts as changed whatever the new line holds.
    if (!m_buffer.isSlotUsed(n)) return true;
    m_buffer.loadLine(n, m_renderedLine);
    if (line.command() != m_renderedLine.command()) return true;
    for (int option = 1; option <= kLastOption; ++option)
        if (line.testOption(option) != m_renderedLine.testOption(option)) return true;
    // Command and options are compared first because that is cheap. Both lines are then rendered
    // in the same scope, so a difference in their parameters shows up in the text.
    const Value before = m_renderedLine.renderText(ref(), lineScope());
    return asText(before.bytes()) != asText(line.renderText(ref(), lineScope()).bytes());
}

std::string EditedClass::fullLineText(int line) const {
    if (!m_buffer.isSlotUsed(line)) return {};
    m_buffer.loadLine(line, m_renderedLine);
    return std::string(asText(m_renderedLine.renderText(ref(), lineScope()).bytes()));
}

bool EditedClass::storeLine(int line, const CommandLine& content) {
    return storeCompiledLine(m_buffer, line, content);
}

bool EditedClass::insertLine(int line) {
    if (m_buffer.isSlotUsed(editor_limits::kLineCount)) return false;
    return m_buffer.insertSlot(line) == MethodError::None;
}

void EditedClass::deleteLine(int line) {
    if (MethodEditBuffer::isSlot(line)) m_buffer.removeSlot(line);
}

bool EditedClass::insertMethod(int method) {
    if (m_methods.rowCount() >= editor_limits::kMethodCount) {
        // With all 501 rows in use, the last one is taken out to make room, but only when it is
        // empty.
        if (!isEmptyMethod(editor_limits::kLastMethod)) return false;
        m_methods.moveRow(editor_limits::kLastMethod, -1);
    }
    m_methods.insertRow(method);
    m_methods.setRowValue(0);
    // Methods after the inserted one now have other numbers, so the buffer may no longer belong to
    // m_current.
    forgetCurrent();
    return true;
}

void EditedClass::deleteMethod(int method) {
    if (method < m_methods.rowCount()) m_methods.moveRow(method, -1);
    forgetCurrent();
}

void EditedClass::clearMethod(int method) {
    if (method >= m_methods.rowCount()) return;
    // The row itself stays, so the numbers of the other methods do not change, unlike in
    // deleteMethod.
    m_methods.selectRow(method);
    m_methods.setRowName("");
    (void)m_methods.writeRowCode(0, {}, nullptr);
    if (method == m_current) forgetCurrent();
}

int16_t EditedClass::writeClass(bool flush) {
    m_library->markClassDataChanged(m_number, true);
    // Without flush the class is only marked as changed, and the result is 0.
    const DataFileError written = flush ? m_library->writeClassData(m_number, std::nullopt) : DataFileError::None;
    return static_cast<int16_t>(written);
}

bool EditedClass::takeSnapshot() {
    const ClassDataUse data(*m_library, m_number);
    if (data.error() != DataFileError::None) return false;
    RowValue copy(data.row());
    copy.saveRow();
    const Bytes bytes = copy.packedData();
    // There is one level of undo: a new copy replaces the older one, while a failure above leaves
    // the older one in place.
    m_snapshot.emplace(bytes.begin(), bytes.end());
    return true;
}

bool EditedClass::restoreSnapshot() {
    if (!m_snapshot) return false;
    const ClassDataUse data(*m_library, m_number);
    if (data.error() != DataFileError::None) return false;
    m_library->setClassDataFromBlock(m_number, *m_snapshot);
    m_library->markClassDataChanged(m_number, true);
    // The buffer still holds the method as it was before the undo, so it must be read again and
    // not stored.
    forgetCurrent();
    return true;
}

}  // namespace pardo
