// Copying and pasting methods and lines between method editors, and lines from the text of other programs.
#include "runtime/devtools/editor/EditorClipboard.h"

#include "platform/desktop/Clipboard.h"
#include "runtime/desktop/clipboard/RuntimeClipboard.h"
#include "runtime/devtools/editor/EditorLists.h"
#include "runtime/devtools/editor/MethodEditorWindow.h"
#include "runtime/library/classes/ClassData.h"
#include "runtime/methods/compiler/MethodText.h"
#include "runtime/shell/app/Alerts.h"

namespace pardo {
namespace {

using platform::desktop::Clipboard;
using platform::desktop::ClipboardItem;
using namespace editor_limits;

constexpr std::string_view kMethodDataType = "application/x-quelvane-method-data";
constexpr std::string_view kLineDataType = "application/x-quelvane-method-lines";
constexpr int32_t kPasteOverQuestion = 1591;
constexpr TextId kTooManyLinesText{8229};
constexpr std::string_view kLineEnd = "\r\n";

std::string_view mimeOf(EditorFormat format) {
    switch (format) {
        case EditorFormat::Methods: return kMethodDataType;
        case EditorFormat::Lines: return kLineDataType;
        case EditorFormat::Text: return clipboard_type::kText;
    }
    return {};
}

// saveRow comes before packedData, as in EditedClass::takeSnapshot, and the bytes are copied so
// that they outlive the row.
std::vector<uint8_t> packed(RowValue& data) {
    data.saveRow();
    const Bytes bytes = data.packedData();
    return {bytes.begin(), bytes.end()};
}

// Gives line numbers from 1 in ascending order. In the method list, line n stands for method n -
// 1.
std::vector<int32_t> selectedLines(const ListField& list, int32_t limit) {
    std::vector<int32_t> lines;
    for (int32_t line = 1; line <= std::min(list.lineCount(), limit); ++line)
        if (list.isLineSelected(line)) lines.push_back(line);
    return lines;
}

}  // namespace

bool isOnClipboard(EditorFormat format) {
    return Clipboard::has(std::string(mimeOf(format)));
}

void putOnClipboard(const std::vector<std::pair<EditorFormat, std::vector<uint8_t>>>& forms) {
    std::vector<ClipboardItem> items;
    for (const auto& [format, bytes] : forms) {
        if (format == EditorFormat::Text) {
            // The lines' CR LF ends become the desktop's one line end each.
            std::string joined(asText(bytes));
            // Only the LF is erased, so "a", CR, LF, "b" becomes "a", CR, "b" before textOut
            // converts it.
            for (size_t at = joined.find(kLineEnd); at != std::string::npos; at = joined.find(kLineEnd, at + 1))
                joined.erase(at + 1, 1);
            const std::string text = RuntimeClipboard::textOut(joined, false);
            items.push_back({std::string(mimeOf(format)), {text.begin(), text.end()}});
        } else {
            items.push_back({std::string(mimeOf(format)), bytes});
        }
    }
    // All forms are set in one call, because a second call would replace the first one's content.
    Clipboard::set(items);
}

std::optional<std::vector<uint8_t>> takeFromClipboard(EditorFormat format) {
    std::optional<std::vector<uint8_t>> bytes = Clipboard::get(std::string(mimeOf(format)));
    if (!bytes || format != EditorFormat::Text) return bytes;
    // The reverse of the conversion in putOnClipboard. The other forms are returned byte for byte.
    const std::string text = RuntimeClipboard::textIn(asText(*bytes), false);
    return std::vector<uint8_t>(text.begin(), text.end());
}

int16_t MethodEditorWindow::copySelection(int32_t listId) {
    selectLine(m_currentLine);
    // The source list below reads the class's method table, so the edit buffer has to be stored
    // first.
    storeMethod();
    MethodList source(m_edited->library(), m_edited->classNumber());
    // The copy travels as the data of a class of the same kind, or of a window class when the kind
    // is unknown. pasteMethods reads the kind back to decide about an empty first method.
    const auto data =
        newClassData(m_edited->library().classKind(m_edited->classNumber()).value_or(LibraryClassKind::Window));
    MethodList copy(data, &m_edited->library());
    // All class variables go along, so that the copied code's references still have their
    // definitions when it is pasted.
    copy.storeClassVariables(source.classVariables(), true);
    if (listId == editor_control::kMethodList) {
        const MethodNameList* methods = methodList();
        int row = 0;
        for (const int32_t line : selectedLines(*methods, kMethodCount)) {
            source.selectRow(line - 1);
            MethodCode code;
            source.readRowCode(code, true);
            // The chosen methods are written without gaps: methods 3 and 7 become rows 0 and 1.
            copy.selectRow(row++);
            if (const int16_t error = copy.writeRowCode(code, true); error != 0) return error;
        }
        // With nothing selected the clipboard keeps its content, as it does after an error above.
        if (row == 0) return 0;
        putOnClipboard({{EditorFormat::Methods, packed(*data)}});
        return 0;
    }
    const MethodLineList* lines = lineList();
    if (!lines || currentMethod() < 0) return 0;
    const std::vector<int32_t> chosen = selectedLines(*lines, kLineCount);
    if (chosen.empty()) return 0;
    // A copy, so that taking out the unselected lines leaves the edited method alone.
    MethodEditBuffer kept = m_edited->buffer();
    // Goes from the last line up, because removing a line moves the later ones and would falsify
    // the numbers still to be checked.
    for (int line = kLineCount; line >= 1; --line)
        if (std::ranges::find(chosen, line) == chosen.end()) kept.removeSlot(line);
    kept.normalize();
    kept.removeUnusedLocals(m_edited->lineScope(), false);
    copy.selectRow(0);
    if (const int16_t error = copy.writeRowCode(kept, true); error != 0) return error;
    // The text is made from the edited method and not from kept, where the lines have already
    // moved to other numbers.
    std::string text;
    for (const int32_t line : chosen) {
        if (!text.empty()) text += kLineEnd;
        text += m_edited->fullLineText(line);
    }
    // Lines are offered in both forms: another method editor takes the class data, other programs
    // take the text.
    putOnClipboard({{EditorFormat::Lines, packed(*data)}, {EditorFormat::Text, {text.begin(), text.end()}}});
    return 0;
}

void MethodEditorWindow::pasteInto(int32_t listId) {
    if (isDisabledWindow()) return;
    if (listId == editor_control::kMethodList) return pasteMethods();
    if (currentMethod() >= 0) pasteLines();
}

void MethodEditorWindow::pasteMethods() {
    const std::optional<std::vector<uint8_t>> block = takeFromClipboard(EditorFormat::Methods);
    if (!block) return;
    const std::vector<int32_t> chosen = selectedLines(*methodList(), kMethodCount);
    // Asks only when a selected method holds something, and before anything is changed, so that a
    // no leaves the class as it was.
    const bool overwrites =
        std::ranges::any_of(chosen, [this](int32_t line) { return !m_edited->isEmptyMethod(line - 1); });
    if (overwrites && !askYesNo(kPasteOverQuestion)) return;
    // The undo copy must be taken before the selected methods are cleared.
    takeUndoCopy();
    for (const int32_t line : chosen) m_edited->clearMethod(line - 1);
    const int position = chosen.empty() ? 0 : chosen.front() - 1;
    MethodList target(m_edited->library(), m_edited->classNumber());
    MethodList pasted(classDataFromBlock(*block), &m_edited->library());
    // The merge comes before any code is read from pasted, so that the code is read with its
    // variables as the merge left them.
    target.mergeClassVariables(pasted, DefinitionList::OnClash::Keep);
    const bool menuClass = kindOfClassData(*classDataFromBlock(*block)) == LibraryClassKind::Menu;
    std::vector<int32_t> placed;
    int next = position;
    for (int row = 0; row < pasted.rowCount(); ++row) {
        pasted.selectRow(row);
        MethodCode code;
        pasted.readRowCode(code, true);
        // An empty first method is left out, except when the methods come from a menu class.
        if (row == 0 && code.isEmpty() && !menuClass) continue;
        while (next < kMethodCount && !m_edited->isEmptyMethod(next)) ++next;
        // Each method goes to the next empty place. From position 3 with method 4 in use, three
        // methods land in 3, 5 and 6. Past method 500 the rest is dropped.
        if (next >= kMethodCount) break;
        target.selectRow(next);
        if (const int16_t error = target.writeRowCode(code, true); error != 0) {
            alertMessage(error);
            break;
        }
        placed.push_back(next++);
    }
    dropCachedDefinitions();
    // The methods were written straight into the table, so the buffer must not be stored over
    // them.
    m_edited->forgetCurrent();
    m_currentLine = 0;
    redrawMethodLines(0, kLastMethod);
    // With two or more methods placed no single one is opened: forgetCurrent has just set the
    // current number to -2. The loop below then marks each pasted method.
    selectMethod(placed.size() < 2 ? position : currentMethod(), 1);
    for (const int32_t method : placed) methodList()->selectLine(method + 1, true);
}

void MethodEditorWindow::pasteLines() {
    // The editor's own form is preferred, and text is compiled only when that form is absent.
    std::optional<std::vector<uint8_t>> block = takeFromClipboard(EditorFormat::Lines);
    ClassRef compiled;
    if (!block) {
        const std::optional<std::vector<uint8_t>> text = takeFromClipboard(EditorFormat::Text);
        if (!text) return;
        // The text is read in the class, so that the names of its variables and of the method's are known.
        MethodList classMethods(m_edited->library(), m_edited->classNumber());
        const DefinitionList classVariables = classMethods.classVariables();
        (void)compileMethodText(m_edited->library(), asText(*text), compiled, &classVariables,
                                m_edited->buffer().localDefinitions(), {}, true);
        // Without a compiled class there is nothing to paste, and the method stays unchanged.
        if (!compiled.library) return;
        MethodList temporary(m_edited->library(), compiled.number);
        // Compiling leaves a class in the library. Its data is packed into block first, since the
        // class is then released and forgotten.
        std::shared_ptr<RowValue> data;
        if (m_edited->library().readClassData(compiled.number, data) == DataFileError::None && data)
            block = packed(*data);
        m_edited->library().releaseClassData(compiled.number);
        m_edited->library().forgetClass(compiled.number);
        if (!block) return;
    }
    MethodList pasted(classDataFromBlock(*block), &m_edited->library());
    pasted.selectRow(0);
    MethodEditBuffer incoming;
    pasted.readIndexedCode(incoming, true);
    incoming.normalize();
    MethodEditBuffer& buffer = m_edited->buffer();
    selectLine(m_currentLine);
    buffer.normalize();
    const int given = incoming.lastLine();
    const int used = buffer.lastLine();
    // Checked before anything changes. With 100 lines in use and 30 given, the paste is refused
    // and the message gets 30 for its first $ and 20 for its second.
    if (given + used > kLineCount) {
        const std::string text(resourceText(kTooManyLinesText));
        std::string filled = text;
        const size_t first = filled.find('$');
        if (first != std::string::npos) filled.replace(first, 1, std::to_string(given));
        const size_t second = filled.find('$', first == std::string::npos ? 0 : first + 1);
        if (second != std::string::npos) filled.replace(second, 1, std::to_string(kLineCount - used));
        alertMessage(0, filled);
        return;
    }
    takeUndoCopy();
    MethodLineList* lines = lineList();
    int position = 0;
    // Goes upwards, so that a deletion does not move the lines still to be visited. position ends
    // as the topmost selected line.
    for (int32_t line = std::min(lines->lineCount(), kLineCount); line >= 1; --line) {
        if (!lines->isLineSelected(line)) continue;
        m_edited->deleteLine(line);
        position = line;
    }
    // The later of the topmost deleted line and the current line, and at least 1.
    position = std::max(position, std::max(m_currentLine, 1));
    MethodList target(m_edited->library(), m_edited->classNumber());
    target.mergeClassVariables(pasted, DefinitionList::OnClash::Keep);
    pasted.selectRow(0);
    // Read a second time because the first reading, needed for the count, was made before the
    // class variables were merged.
    pasted.readIndexedCode(incoming, true);
    // The incoming locals must be in the method before the lines that use them are stored.
    buffer.mergeLocalsFrom(m_edited->lineScope(), incoming);
    dropCachedDefinitions();
    std::vector<int> inserted;
    EditableCommandLine line;
    for (int n = 1; n <= incoming.lastLine(); ++n) {
        const int at = position + n - 1;
        if (at > kLineCount || !m_edited->insertLine(at)) break;
        incoming.loadLine(n, line);
        (void)m_edited->storeLine(at, line);
        inserted.push_back(at);
    }
    m_currentLine = 0;
    redrawLines(1, kLineCount, 0);
    // A single pasted line becomes the current one. After several, none is current and the loop
    // below selects them all.
    selectLine(inserted.size() < 2 ? position : 0);
    for (const int at : inserted) lines->selectLine(at, true);
}

}  // namespace pardo
