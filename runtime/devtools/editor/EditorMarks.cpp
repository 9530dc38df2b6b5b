/*
 * Carries marks both ways between m_marks, which names a place by method number and code offset,
 * and the edit buffer, which holds one flags word for each line. rebuildMarks fetches the marks
 * and takeMarks spreads them over the lines; writeBackMarks turns lines into offsets again and
 * sendMarks hands the result over. Inserting or deleting a method renumbers the stored marks
 * without going through the buffer.
 */
#include <algorithm>

#include "runtime/devtools/editor/EditorLinks.h"
#include "runtime/devtools/editor/EditorLists.h"
#include "runtime/devtools/editor/MethodEditorWindow.h"
#include "runtime/foundation/text/Resources.h"

// The debugger's marks: the class's break points, go point and running lines as the debugger gives them, shown
// before the current method's lines, moved with them as they are edited and handed back.

namespace pardo {

using namespace editor_limits;

// The result is two characters wide for any mark, so the text behind it stays aligned. The go
// point hides the running mark and the break point hides the one-shot mark: 0x2800 gives
// characters 0 and 2, while 0x1800 gives character 0 and a blank.
std::string MethodEditorWindow::marginText(int16_t mark) {
    constexpr TextId kMarkCharacters{20020};
    constexpr int16_t kGoPoint = 0x0800, kRunning = 0x1000, kBreakPoint = 0x2000, kOneShot = 0x4000;
    constexpr char kNoMark = '\xA0';  // a no-break space
    const std::string_view marks = resourceText(kMarkCharacters);
    // A resource text with fewer than four characters gives blanks instead of a read past its end.
    const auto character = [&](size_t at) { return at < marks.size() ? marks[at] : kNoMark; };
    std::string shown(2, kNoMark);
    if ((mark & kGoPoint) != 0)
        shown[0] = character(0);
    else if ((mark & kRunning) != 0)
        shown[0] = character(1);
    if ((mark & kBreakPoint) != 0)
        shown[1] = character(2);
    else if ((mark & kOneShot) != 0)
        shown[1] = character(3);
    return shown;
}

void MethodEditorWindow::rebuildMarks() {
    if (!editorLinks().isDebuggerActive()) return;
    m_marks.changeCounter = editorLinks().marksChangeCounter();
    m_marks.marks = editorLinks().marginMarks(m_edited->ref());
    takeMarks();
}

void MethodEditorWindow::takeMarks() {
    if (!editorLinks().isDebuggerActive() || currentMethod() < 0) return;
    MethodEditBuffer& buffer = m_edited->buffer();
    // Lines count from 1, so slot 0 is not copied to the buffer.
    std::array<int16_t, kLineCount + 1> marks{};
    for (const MarginMark& mark : m_marks.marks) {
        if (mark.method != currentMethod()) continue;
        const int line = buffer.lineAtOffset(static_cast<size_t>(std::max(mark.lineOffset, 0)));
        // Several marks may fall on one line, and their flags are joined: 0x0800 and 0x2000 give
        // 0x2800.
        marks[line] = static_cast<int16_t>(static_cast<uint16_t>(marks[line]) | mark.flags);
    }
    for (int n = 1; n <= kLineCount; ++n) {
        if (buffer.mark(n) == marks[n]) continue;
        buffer.setMark(n, marks[n]);
        if (m_debugMode) redrawLines(n, n, 0);
    }
    // positionFromDebugger reads this changed state to choose between storing the method and only
    // writing the marks back.
    buffer.clearChanged();
}

int32_t MethodEditorWindow::markOffset(int line) const {
    const MethodEditBuffer& buffer = m_edited->buffer();
    for (int n = std::max(line, 1); n <= kLineCount; ++n)
        if (buffer.isSlotUsed(n)) return static_cast<int32_t>(buffer.lineOffset(n));
    return static_cast<int32_t>(buffer.code().size());
}

void MethodEditorWindow::writeBackMarks(std::optional<MarkPosition> selection) {
    if (!editorLinks().isDebuggerActive()) return;
    const int method = currentMethod();
    if (method >= 0) {
        // The method's old marks go before its lines are read, or each would be listed twice;
        // marks of other methods stay.
        std::erase_if(m_marks.marks, [method](const MarginMark& mark) { return mark.method == method; });
        const MethodEditBuffer& buffer = m_edited->buffer();
        for (int n = 1; n <= kLineCount; ++n)
            if (const auto flags = static_cast<uint16_t>(buffer.mark(n)); flags != 0)
                m_marks.marks.push_back(
                    {.flags = flags, .method = static_cast<int16_t>(method), .lineOffset = markOffset(n)});
    }
    // A position passed in wins over the current line. Without one, a read-only class or no
    // current method gives an empty selection.
    if (selection)
        m_marks.selection = *selection;
    else if (m_edited->isReadOnly() || method < 0)
        m_marks.selection = {};
    else
        m_marks.selection = {method, markOffset(m_currentLine)};
    sendMarks();
}

void MethodEditorWindow::sendMarks() {
    if (editorLinks().isDebuggerActive()) editorLinks().applyMarks(m_edited->ref(), m_marks);
}

void MethodEditorWindow::positionFromDebugger(MarkPosition position) {
    const bool unchanged = m_edited->isReadOnly() || currentMethod() < 0 || !m_edited->buffer().isChanged();
    if (!unchanged) return storeMethod();
    writeBackMarks(position.method >= 0 ? std::optional(position) : std::nullopt);
}

// Inserting at 5 moves the marks of method 5 to 6 and those of 7 to 8. Deleting 5 drops its own
// marks and moves those of 7 to 6.
void MethodEditorWindow::shiftMarks(int method, bool inserted) {
    if (!editorLinks().isDebuggerActive()) return;
    std::vector<MarginMark>& marks = m_marks.marks;
    if (!inserted) std::erase_if(marks, [method](const MarginMark& mark) { return mark.method == method; });
    for (MarginMark& mark : marks)
        if (mark.method > method || (inserted && mark.method == method))
            mark.method = static_cast<int16_t>(mark.method + (inserted ? 1 : -1));
    // An insertion can push the last method's marks beyond the highest number; those are dropped
    // before sending.
    std::erase_if(marks, [](const MarginMark& mark) { return mark.method > kLastMethod; });
    sendMarks();
}

// Changes only the editor's copy; unlike shiftMarks, it does not send the result.
void MethodEditorWindow::dropMarks(int method) {
    if (!editorLinks().isDebuggerActive()) return;
    std::erase_if(m_marks.marks, [method](const MarginMark& mark) { return mark.method == method; });
}

// The line is checked against the buffer's range before its offset is asked for; a press outside
// it, or with no current method, is reported as not taken.
bool MethodEditorWindow::marginPress(int32_t line, ScreenPoint point, bool shift) {
    if (currentMethod() < 0 || line < 1 || line > kLineCount) return false;
    const MarkPosition position{currentMethod(), static_cast<int32_t>(m_edited->buffer().lineOffset(line))};
    return editorLinks().marginMenu(*this, m_edited->ref(), position, point, shift);
}

}  // namespace pardo
