#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/foundation/core/Handle.h"
#include "runtime/foundation/items/ItemScope.h"
#include "runtime/library/Library.h"
#include "runtime/methods/code/CommandLine.h"
#include "runtime/methods/code/MethodCode.h"
#include "runtime/methods/scope/MethodList.h"

namespace pardo {

class MethodInstance;
class MethodScope;

/// The numbers that bound what the method editor edits.
namespace editor_limits {
constexpr int kMethodCount = 501;  ///< method numbers 0 to 500
constexpr int kLastMethod = kMethodCount - 1;
constexpr int kLineCount = MethodEditBuffer::kSlots;  ///< lines 1 to 120
constexpr int kNoMethod = -1;
constexpr int kNothingLoaded = -2;  ///< the next selection loads a method
constexpr int kLastMenuLine = 20;   ///< the methods of a menu class's lines are 0 to 20
}  // namespace editor_limits

/// What the names of another library's classes begin with: its name and the separator. Empty for the classes of
/// `current` and for a library without a name.
std::string libraryPrefixOf(const Library* library, const Library* current);

/// The class that a method editor shows, and the one method of it that is taken out to be edited. It reads the
/// class's method table, keeps the current method in an edit buffer, stores it back, moves methods and lines about,
/// writes the class to the library and keeps the copy that undo goes back to. It knows nothing of windows: the
/// editor window shows what it holds.
class EditedClass {
public:
    EditedClass(Library& library, ClassNumber number);
    EditedClass(const EditedClass&) = delete;
    EditedClass& operator=(const EditedClass&) = delete;
    ~EditedClass();

    Library& library() const { return *m_library; }
    ClassNumber classNumber() const { return m_number; }
    ClassRef ref() const { return {m_library, m_number}; }
    /// Where names of the class's items resolve.
    ItemScope context() const { return makeScopeRef(m_library, static_cast<int32_t>(m_number)); }
    bool isTemporary() const { return Library::isTemporaryClass(m_number); }
    /// Bit 0 of the class's attributes: nothing may be changed.
    bool isReadOnly() const;
    bool isMenuClass() const { return m_menuClass; }
    std::string className() const;

    // The method table.

    bool isEmptyMethod(int method);
    std::string methodName(int method);
    /// The method list's line of a method: its number, a tab and its name.
    std::string methodListText(int method);

    // The current method.

    int currentMethod() const { return m_current; }
    MethodEditBuffer& buffer() { return m_buffer; }
    const MethodEditBuffer& buffer() const { return m_buffer; }
    /// Reads the method into the buffer and makes it current; a negative number makes none current.
    void loadMethod(int method);
    /// The current method is no longer loaded: the next load reads it afresh.
    void forgetCurrent() { m_current = editor_limits::kNothingLoaded; }
    /// Normalises the buffer and writes it into the method table. 0, or the error of the table (2864 for code over
    /// 30000 bytes), after which no method is current.
    int16_t storeMethod();
    /// The name that the method takes when it is next stored.
    void setMethodName(std::string_view name) { m_buffer.setName(name); }

    // Lines of the current method.

    /// The line as the line list shows it, and in full as the text view shows it.
    std::string shortLineText(int line) const;
    std::string fullLineText(int line) const;
    /// Whether storing the line would change what line n does: its command, options or text.
    bool changesLine(int n, const CommandLine& line) const;
    /// Stores a line; true when the indentation of another line changed.
    bool storeLine(int line, const CommandLine& content);
    /// Opens an empty line at n; false, changing nothing, while line 120 holds a line.
    bool insertLine(int line);
    void deleteLine(int line);

    // Methods of the table.

    /// Inserts an empty method at n, the last one dropping off; false while method 500 is not empty.
    bool insertMethod(int method);
    void deleteMethod(int method);
    /// Empties the method: no name and no code.
    void clearMethod(int method);

    // The class as a whole.

    /// Writes the class data to the library and, with `flush`, to its file. 0 or the library's error.
    int16_t writeClass(bool flush);
    /// Keeps a copy of the class data for undo; false when there is no class data.
    bool takeSnapshot();
    bool hasSnapshot() const { return m_snapshot.has_value(); }
    void dropSnapshot() { m_snapshot.reset(); }
    /// Puts the copy back into the library's loaded class; false without one.
    bool restoreSnapshot();

    // The method instance that stands for the current method, which the debugger shares.

    /// Lets go of the instance held and takes one for the current method: with `takeRunning`, the method queue's
    /// running instance when it runs this method, else one of the editor's own. None while no method is current.
    void attachInstance(bool takeRunning);
    /// The instance held, or null.
    MethodInstance* instance() const;
    /// An instance is being destroyed: when it is the one held, a new one is made for the current method.
    void methodInstanceGone(const MethodInstance& instance);
    /// The local variables of the running instance held, which may have been changed while it ran, become the
    /// current method's; those the editor defined meanwhile are kept, and `heldItem`, a local that the parameter
    /// area holds for its line, follows its number. 0, or the error of the method's definitions.
    int16_t takeRunningLocals(std::optional<ItemRef>& heldItem);

    /// The scope of the current method's lines, with its local variables.
    const ItemScope& lineScope() const;
    /// The current method's local variables changed: the scope takes them before it is next used.
    void localsChanged() { m_localsShown = false; }

private:
    MethodList& methods() { return m_methods; }

    Library* m_library;
    ClassNumber m_number;
    /// A class keeps its kind, which the title and the menus ask for at every step.
    bool m_menuClass;
    MethodList m_methods;
    MethodEditBuffer m_buffer;
    int m_current = editor_limits::kNothingLoaded;
    std::optional<std::vector<uint8_t>> m_snapshot;
    /// The running instance taken from the method queue, or the editor's own instance.
    Handle<MethodInstance> m_running;
    std::unique_ptr<MethodInstance> m_ownInstance;
    mutable std::unique_ptr<MethodScope> m_scope;
    mutable ItemScope m_lineScope;
    mutable bool m_localsShown = false;
    /// The line being rendered, kept from line to line so that its storage is made once.
    mutable EditableCommandLine m_renderedLine;
};

}  // namespace pardo
