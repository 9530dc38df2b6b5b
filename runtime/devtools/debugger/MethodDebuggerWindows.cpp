/*
 * Connects the debugger's state with the method editors: it turns positions into text, gives a
 * class's margin marks to an editor and takes them back after an edit, and shows a line in the
 * debugging window. buildMarks stores a block for the class, stamped with the change counter;
 * applyMarks accepts returned marks only while that counter is unchanged and uses the block to
 * tell which running instance stood on which line. Running methods are found by walking the method
 * queue.
 */
#include "runtime/devtools/debugger/MethodDebugger.h"

#include <fmt/format.h>

#include <algorithm>

#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/devtools/debugger/LibraryIds.h"
#include "runtime/devtools/debugger/MethodDebuggerParts.h"
#include "runtime/devtools/editor/MethodEditorWindow.h"
#include "runtime/foundation/core/Handle.h"
#include "runtime/library/Library.h"
#include "runtime/methods/execution/MethodInstance.h"
#include "runtime/shell/events/EventQueue.h"

namespace pardo {

namespace {

bool sameClass(const ClassRef& a, const ClassRef& b) {
    return a.library == b.library && a.number == b.number;
}

}  // namespace

using namespace debugger_parts;

// --- what the windows show ---

std::string MethodDebugger::positionText(const MethodPosition& position, int mode) const {
    if (position.empty()) return {};
    Library* library = libraryIds().find(position.library);
    if (!library) return {};
    std::string text = fmt::format("{}/{}", library->className(position.classRef).view(), position.methodNumber);
    // From here on the text falls back in steps: without the method, or without a line at the
    // offset, the class name and method number are still returned, as in "Invoice/12".
    const auto method = acquireLoadedMethod(*library, position.classRef, position.methodNumber, true);
    if (!method) return text;
    if (mode == 0) return text + "  " + std::string(method->code().name().view());
    const int line = method->lineAt(static_cast<uint32_t>(position.lineOffset));
    if (line < 1) return text;
    if (text.size() < DebugTraceList::kTextColumn) text.resize(DebugTraceList::kTextColumn, ' ');
    const MethodScope scope(library, position.classRef, position.methodNumber);
    return text +
           std::string(method->line(line).renderTextShort({library, position.classRef}, scope.itemScope()).view());
}

// The debugger's current instance wins if it runs the class; otherwise the one nearest the head of
// the queue is taken, and null means that none in the queue runs it.
MethodInstance* MethodDebugger::currentInstanceIn(uint32_t library, ClassNumber number) const {
    MethodInstance* current = m_currentInstance.instance();
    if (current && MethodPosition::of(*current).inClass(library, number)) return current;
    for (Event* event = methodQueue().first(); event; event = event->next())
        if (event->kind() == kMethodInstanceKind &&
            MethodPosition::of(static_cast<MethodInstance&>(*event)).inClass(library, number))
            return static_cast<MethodInstance*>(event);
    return nullptr;
}

std::vector<MarginMark> MethodDebugger::buildMarks(Library& library, ClassNumber number) {
    // Entry numbers run from 1 to 31 and share the flags word with the mark bits; 0 stands for no
    // instance. A 32nd line gets no number.
    constexpr size_t kMostInstanceEntries = 31;
    MarginMarkBlock block{libraryIds().idOf(library), number, m_changeCounter, {}, {}};
    std::vector<MarginMark>& marks = block.marks;
    const auto mark = [&](const MethodPosition& at, uint16_t flags) {
        const auto same = [&](const MarginMark& m) {
            return m.method == at.methodNumber && m.lineOffset == at.lineOffset;
        };
        // A line has one mark, and further flags are merged into it. A break point on the current
        // line gives a single mark with both flags.
        if (const auto found = std::ranges::find_if(marks, same); found != marks.end())
            found->flags |= flags;
        else
            marks.push_back({flags, at.methodNumber, at.lineOffset});
    };
    const MethodInstance* current = currentInstanceIn(block.library, number);
    // The go point is marked only when it belongs to the current instance. applyMarks makes the
    // same test before it clears the go point, and the two have to agree.
    if (m_goPoint.inClass(block.library, number) && m_goInstance.instance() == m_currentInstance.instance())
        mark(m_goPoint, MarginMark::kGoPoint);
    for (const MethodPosition& point : m_breakPoints)
        if (point.inClass(block.library, number))
            mark(point, point.oneShot ? MarginMark::kOneShot : MarginMark::kBreakPoint);
    for (Event* event = methodQueue().first(); event; event = event->next()) {
        if (event->kind() != kMethodInstanceKind) continue;
        auto& instance = static_cast<MethodInstance&>(*event);
        const MethodPosition at = MethodPosition::of(instance);
        if (!at.inClass(block.library, number)) continue;
        m_runningMarked = true;
        if (&instance == current) mark(at, MarginMark::kCurrentLine);
        std::vector<MethodPosition>& entries = block.entries;
        // Instances on the same line share an entry. Since different lines get different entries,
        // merging never mixes two entry numbers in one mark. With two instances on one line and a
        // third on another, the entries are 1 and 2.
        const auto known = std::ranges::find_if(entries, [&](const MethodPosition& e) { return e.sameLine(at); });
        if (known == entries.end() && entries.size() < kMostInstanceEntries) {
            entries.push_back(at);
            mark(at, static_cast<uint16_t>(entries.size()));
        }
    }
    // The new block replaces the class's old one. It is stored as a copy, because marks refers
    // into block and is returned after this.
    std::erase_if(m_markBlocks,
                  [&](const MarginMarkBlock& b) { return b.library == block.library && b.number == number; });
    m_markBlocks.push_back(block);
    return marks;
}

// The pointer leads into m_breakPoints and is no longer valid once an entry is added or removed.
MethodPosition* MethodDebugger::breakPointOn(const MethodPosition& line) {
    const auto found = std::ranges::find_if(m_breakPoints, [&](const MethodPosition& p) { return p.sameLine(line); });
    return found == m_breakPoints.end() ? nullptr : &*found;
}

const MethodPosition* MethodDebugger::breakPointOn(const MethodPosition& line) const {
    return const_cast<MethodDebugger*>(this)->breakPointOn(line);
}

// Neither looks for a point already on the line nor updates m_breakIndex: callers see to the first
// beforehand and call rebuildBreakIndex afterwards.
void MethodDebugger::addBreakPoint(const MethodPosition& position, bool oneShot) {
    // The 2001st is refused without a word.
    if (m_breakPoints.size() >= kMaxBreakPoints) return;
    MethodPosition added = position;
    added.oneShot = oneShot;
    m_breakPoints.push_back(added);
}

bool MethodDebugger::moveInstances(const MarginMarkBlock& block, const MarginMark& mark,
                                   std::vector<MethodInstance*>& unmoved) {
    const size_t entry = mark.flags & MarginMark::kInstanceBits;
    if (entry == 0 || entry > block.entries.size()) return false;
    const MethodPosition& old = block.entries[entry - 1];
    bool moved = false;
    // An instance leaves unmoved as soon as its mark is handled. Otherwise one moved from offset
    // 40 to 60 would be moved again by a later mark whose old line was at 60.
    std::erase_if(unmoved, [&](MethodInstance* instance) {
        if (!MethodPosition::of(*instance).sameLine(old)) return false;
        // The stored method is read again, and the instance goes on from its line's new place.
        if (instance->load() == 0 && instance->loaded()) {
            const int line = instance->loaded()->lineAt(static_cast<uint32_t>(mark.lineOffset));
            if (line >= 1) {
                instance->moveTo(line);
                instance->rebuildLoopStack();
            }
        }
        moved = true;
        return true;
    });
    return moved;
}

void MethodDebugger::applyMarks(Library& library, ClassNumber number, const EditedMarks& edited) {
    if (edited.changeCounter != m_changeCounter) return;
    const uint32_t id = libraryIds().idOf(library);
    const auto found = std::ranges::find_if(
        m_markBlocks, [&](const MarginMarkBlock& b) { return b.library == id && b.number == number; });
    // The running lines that the marks' entry numbers stand for.
    MarginMarkBlock block;
    if (found != m_markBlocks.end()) {
        // A block from an older state is dropped; block then stays empty, its entry numbers match
        // nothing and moveInstances moves no instance.
        if (found->changeCounter == m_changeCounter) block = std::move(*found);
        m_markBlocks.erase(found);
    }
    // The instances go on in the code as the editor stored it.
    discardLoadedMethodsOf(library);

    MethodInstance* current = m_currentInstance.instance();
    // The go point and the break points of the class are taken out first and come back only
    // through the edited marks, so those whose lines were deleted disappear.
    if (m_goPoint.inClass(id, number) && m_goInstance.instance() == current) {
        m_goPoint = {};
        m_goInstance.clear();
    }
    std::erase_if(m_breakPoints, [&](const MethodPosition& p) { return p.inClass(id, number); });
    std::vector<MethodInstance*> unmoved;
    for (Event* event = methodQueue().first(); event; event = event->next())
        if (event->kind() == kMethodInstanceKind &&
            MethodPosition::of(static_cast<MethodInstance&>(*event)).inClass(id, number))
            unmoved.push_back(static_cast<MethodInstance*>(event));
    for (const MarginMark& mark : edited.marks) {
        const MethodPosition at{id, number, mark.method, mark.lineOffset, false};
        if ((mark.flags & MarginMark::kGoPoint) != 0) {
            m_goPoint = at;
            m_goInstance = EventRef(current);
        }
        if ((mark.flags & (MarginMark::kBreakPoint | MarginMark::kOneShot)) != 0)
            addBreakPoint(at, (mark.flags & MarginMark::kBreakPoint) == 0);
        (void)moveInstances(block, mark, unmoved);
    }
    // An instance whose line went cannot go on.
    if (!unmoved.empty()) methodQueue().clear();
    m_selection = {id, number, static_cast<int16_t>(edited.selection.method), edited.selection.lineOffset, false};
    if (!m_currentInstance.instance()) m_currentInstance = EventRef(currentInstanceIn(id, number));
    rebuildBreakIndex();
    changed();
}

void MethodDebugger::forgetClass(Library& library, ClassNumber number) {
    const uint32_t id = libraryIds().idOf(library);
    bool forgotten = false;
    // One instance of the class is enough to empty the whole queue. clear() takes away the events
    // being walked, so the loop has to end there.
    for (Event* event = methodQueue().first(); event; event = event->next()) {
        if (event->kind() != kMethodInstanceKind) continue;
        if (MethodPosition::of(static_cast<MethodInstance&>(*event)).inClass(id, number)) {
            methodQueue().clear();
            forgotten = true;
            break;
        }
    }
    if (m_goPoint.inClass(id, number)) {
        m_goPoint = {};
        m_goInstance.clear();
        forgotten = true;
    }
    if (forgotten) changed();
}

// Off takes effect only for the window that is the debugging window, so that another editor going
// away does not clear it.
void MethodDebugger::setDebugWindow(MethodEditorWindow* window, bool on) {
    if (on && window)
        m_debugWindow = Handle<MethodEditorWindow>(*window);
    else if (m_debugWindow.get() == window)
        m_debugWindow = {};
}

MethodEditorWindow* MethodDebugger::debugWindow() const {
    return m_debugWindow.get();
}

void MethodDebugger::showPosition(const MethodPosition& position, MethodInstance* instance, bool activate) {
    Library* library = libraryIds().find(position.library);
    if (!library) return;
    // While m_busy is set, isHolding() reports that break mode may not be left. The return for an
    // unknown library comes before it, so the flag is not left set.
    m_busy = true;
    if (instance) m_currentInstance = EventRef(instance);
    MethodEditorWindow* window = debugWindow();
    if (activate && !window) {
        window = MethodEditorWindow::findFor(*library, position.classRef);
        if (!window)
            window = openMethodEditorAt(*library, position.classRef, position.methodNumber, position.lineOffset, true);
    }
    if (window && activate) {
        window->setDebugMode(true);
        window->setClass(*library, position.classRef, position.methodNumber, position.lineOffset);
        // The line now current in the editor is the one the break-point and go-point commands act on.
        m_selection = {position.library, position.classRef, position.methodNumber, position.lineOffset, false};
        if (NativeWindow* native = window->nativeWindow()) native->bringToFront(true);
    }
    if (window) m_debugWindow = Handle<MethodEditorWindow>(*window);
    if (activate) {
        // Duplicates close before the broadcast goes to the windows that remain.
        closeSurplusWindows();
        broadcast(notification::kMarksChanged);
    }
    m_busy = false;
}

void MethodDebugger::closeSurplusWindows() {
    // Windows already closing are left out; otherwise the walk could find one it had just closed
    // and start over again and again.
    const auto editors = [] {
        std::vector<MethodEditorWindow*> found;
        for (NativeWindow* window = nullptr; nextWindow(window);)
            if (auto* editor = dynamic_cast<MethodEditorWindow*>(window->windowObject());
                editor && !window->isClosing())
                found.push_back(editor);
        return found;
    };
    // Each close changes the windows: the walk starts again until one closes nothing.
    for (bool closed = true; closed;) {
        closed = false;
        const std::vector<MethodEditorWindow*> open = editors();
        // The earlier window in nextWindow's order stays. With editors for classes 5, 8, 5 of one
        // library the third closes, the next walk finds 5 and 8, and the loop ends. Both loops
        // stop after a close because the collected pointers may be out of date.
        for (size_t first = 0; first < open.size() && !closed; ++first)
            for (size_t other = first + 1; other < open.size() && !closed; ++other)
                if (sameClass(open[other]->edited().ref(), open[first]->edited().ref())) {
                    open[other]->nativeWindow()->closeWindow(true);
                    closed = true;
                }
    }
}

void MethodDebugger::refreshPanels() {
    broadcast(notification::kRefresh);
}

MethodDebugger& methodDebugger() {
    // Created at the first call and shared by all callers.
    static MethodDebugger debugger;
    return debugger;
}

}  // namespace pardo
