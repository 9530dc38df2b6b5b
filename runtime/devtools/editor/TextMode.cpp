// Text mode of the method editor: the method as text in the text view, each text line compiled back into its method
// line when the caret leaves it, and the method's lines kept in step with the text's as lines are split, joined,
// pasted and deleted.
#include "runtime/devtools/editor/EditorLists.h"
#include "runtime/devtools/editor/MethodEditorWindow.h"
#include "runtime/devtools/editor/MethodTextField.h"
#include "runtime/foundation/system/Keyboard.h"
#include "runtime/methods/compiler/CommandText.h"
#include "runtime/shell/app/Alerts.h"

namespace pardo {
namespace {

using namespace editor_limits;

constexpr size_t kSpacesPerLevel = 5;
constexpr std::string_view kRejectedMark = "; ";

/// The lines that differ between two texts: from `first` on, `removed` old lines gave way to `added` new ones.
struct LineChange {
    size_t first = 0;
    size_t removed = 0;
    size_t added = 0;
};

LineChange changeBetween(const std::vector<std::string_view>& before, const std::vector<std::string_view>& after) {
    const size_t shorter = std::min(before.size(), after.size());
    size_t first = 0;
    while (first < shorter && before[first] == after[first]) ++first;
    size_t same = 0;
    while (same < shorter - first && before[before.size() - 1 - same] == after[after.size() - 1 - same]) ++same;
    return {first, before.size() - first - same, after.size() - first - same};
}

}  // namespace

MethodTextField* MethodEditorWindow::textField() const {
    return dynamic_cast<MethodTextField*>(findChild(editor_control::kTextView, false));
}

std::string MethodEditorWindow::textLineOf(int line) const {
    if (!m_edited->buffer().isSlotUsed(line)) return {};
    const std::string indent(kSpacesPerLevel * static_cast<size_t>(m_edited->buffer().indentation(line)), ' ');
    return indent + m_edited->fullLineText(line);
}

void MethodEditorWindow::fillTextField() {
    MethodTextField* field = textField();
    if (!field || m_edited->isReadOnly()) return;
    const int count = std::min(m_edited->buffer().lastLine() + 1, kLineCount);
    std::string text;
    for (int line = 1; line <= count; ++line) {
        if (line > 1) text += MethodTextField::kLineBreak;
        text += textLineOf(line);
    }
    (void)field->setText(text, false);
    field->moveToLine(m_currentLine > 0 ? static_cast<size_t>(m_currentLine - 1) : 0);
}

void MethodEditorWindow::refreshTextLine() {
    MethodTextField* field = textField();
    if (!m_textMode || !field || m_currentLine < 1) return;
    replaceTextLine(static_cast<size_t>(m_currentLine - 1), textLineOf(m_currentLine));
}

void MethodEditorWindow::replaceTextLine(size_t line, std::string_view replacement) {
    MethodTextField* field = textField();
    std::string text = field->editor().text();
    const size_t caret = field->editor().caret();
    const size_t start = MethodTextField::lineStart(text, line);
    const size_t end = std::min(text.find(MethodTextField::kLineBreak, start), text.size());
    text.replace(start, end - start, replacement);
    (void)field->setText(text, false);
    const ptrdiff_t moved = static_cast<ptrdiff_t>(replacement.size()) - static_cast<ptrdiff_t>(end - start);
    const size_t kept = caret >= end ? static_cast<size_t>(static_cast<ptrdiff_t>(caret) + moved)
                                     : std::min(caret, start + replacement.size());
    field->setSelection(kept, kept);
}

bool MethodEditorWindow::compileTextLine(size_t textLine) {
    MethodTextField* field = textField();
    const int methodLine = static_cast<int>(textLine) + 1;
    if (!field || !MethodEditBuffer::isSlot(methodLine)) return true;
    const std::vector<std::string_view> lines = MethodTextField::linesOf(field->editor().text());
    const std::string_view text = textLine < lines.size() ? trimmed(lines[textLine]) : std::string_view();
    EditableCommandLine line;
    bool rejected = false;
    if (!text.empty()) {
        CompileContext context{.scope = m_edited->lineScope(),
                               .localVariables = m_edited->buffer().localDefinitions(),
                               .keepBadLines = true,
                               .declared = [this](int32_t) { m_edited->localsChanged(); }};
        rejected = static_cast<bool>(parseCommandText(context, text, line));
    }
    (void)m_edited->storeLine(methodLine, line);
    if (methodLine == m_currentLine) {
        m_currentCommand = line;
        showParameters(line, true);
    }
    if (rejected && !text.starts_with(kRejectedMark)) {
        const std::string shown(lines[textLine]);
        replaceTextLine(textLine, std::string(kRejectedMark) + shown);
    }
    return !rejected;
}

void MethodEditorWindow::compileCaretLine() {
    if (MethodTextField* field = textField(); m_textMode && field) (void)compileTextLine(field->caretLine());
}

void MethodEditorWindow::compileReplacedLine() {
    // A search window in front replaces while the editor is not current; the editor reads its method again as it
    // comes to the front, which would take back a replacement in the caret's line not yet compiled.
    MethodTextField* field = textField();
    const TextEngine& text = field->editor();
    const size_t start = text.selectionStart(), end = text.selectionEnd(), length = text.text().size();
    compileCaretLine();
    // A line marked as rejected moves the replacement along.
    const size_t moved = text.text().size() - length;
    field->setSelection(start + moved, end + moved);
}

bool MethodEditorWindow::insertOrDeleteLineAt(bool insert, int line) {
    if (!MethodEditBuffer::isSlot(line)) {
        beep();
        return false;
    }
    if (!insert) {
        m_edited->deleteLine(line);
        return true;
    }
    if (!m_edited->insertLine(line)) {
        beep();
        return false;
    }
    return true;
}

void MethodEditorWindow::textEdited(const std::string& before, size_t caretLineBefore) {
    MethodTextField* field = textField();
    if (!field || currentMethod() < 0) return;
    const std::string after = field->editor().text();
    const std::vector<std::string_view> oldLines = MethodTextField::linesOf(before);
    const std::vector<std::string_view> newLines = MethodTextField::linesOf(after);
    const LineChange change = changeBetween(oldLines, newLines);
    const int lastLine = m_edited->buffer().lastLine();
    const size_t room = static_cast<size_t>(kLineCount - lastLine);
    const bool linesBehind = lastLine > static_cast<int>(change.first + change.removed);
    if (change.added > change.removed + room && linesBehind) {
        // The method's lines behind the edit would be pushed past the last one: the edit is refused as a whole,
        // so that no line is lost.
        beep();
        (void)field->setText(before, false);
        field->moveToLine(caretLineBefore);
        return;
    }
    // Text lines past the method's last line stay text only; the first that finds no room beeps.
    const int firstMethodLine = static_cast<int>(change.first) + 1;
    for (size_t n = change.added; n < change.removed; ++n) (void)insertOrDeleteLineAt(false, firstMethodLine + 1);
    for (size_t n = change.removed; n < change.added; ++n)
        if (!insertOrDeleteLineAt(true, firstMethodLine + 1)) break;
    const size_t caret = field->caretLine();
    for (size_t line = change.first; line < change.first + change.added; ++line)
        if (line != caret) (void)compileTextLine(line);
    if (caretLineBefore != caret && caretLineBefore < MethodTextField::linesOf(field->editor().text()).size() &&
        (caretLineBefore < change.first || caretLineBefore >= change.first + change.added))
        (void)compileTextLine(caretLineBefore);
    syncLineFromText();
}

void MethodEditorWindow::syncLineFromText() {
    MethodTextField* field = textField();
    if (!field || currentMethod() < 0) return;
    const std::string& text = field->editor().text();
    const bool spansLines = MethodTextField::lineAt(text, field->editor().selectionStart()) !=
                            MethodTextField::lineAt(text, field->editor().selectionEnd());
    const int line = spansLines ? 0 : static_cast<int>(field->caretLine()) + 1;
    if (line == m_currentLine) return;
    // The text, not the parameter area, holds the line that is left: it was compiled already.
    m_currentLine = 0;
    selectLine(line);
    if (spansLines)
        setControlText(editor_control::kEcho, "");
    else
        updateHelpLine(false);
}

size_t MethodEditorWindow::replaceHit(size_t hit) {
    MethodTextField* field = textField();
    const std::string before = field->editor().text();
    std::string after = before;
    after.replace(hit, m_search.searchText.size(), m_search.replaceText);
    const size_t caretLine = field->caretLine();
    (void)field->setText(after, false);
    field->setSelection(hit, hit + m_search.replaceText.size());
    textEdited(before, caretLine);
    // The line left may have been marked as rejected, which moves the replacement along with the caret.
    return field->editor().selectionEnd();
}

size_t MethodEditorWindow::replaceAllForwards(size_t position, const SearchOptions& options) {
    MethodTextField* field = textField();
    const std::string& wanted = m_search.searchText;
    // Every hit from the position to the end, then, with wrap-around, from the top to the position.
    const SearchOptions onwards{.caseSensitive = options.caseSensitive};
    size_t replaced = 0;
    size_t at = position;
    while (const std::optional<size_t> hit = findInText(field->editor().text(), wanted, at, onwards)) {
        at = replaceHit(*hit);
        ++replaced;
    }
    size_t limit = position;
    if (options.wrapAround) {
        // The line last replaced in is compiled now, so that its mark cannot move the limit unseen later.
        const size_t length = field->editor().text().size();
        const size_t caretLineStart = MethodTextField::lineStart(field->editor().text(), field->caretLine());
        compileCaretLine();
        if (caretLineStart <= limit) limit += field->editor().text().size() - length;
    }
    for (at = 0; options.wrapAround;) {
        const std::optional<size_t> hit = findInText(field->editor().text(), wanted, at, onwards);
        if (!hit || *hit + wanted.size() > limit) break;
        at = replaceHit(*hit);
        // Whatever moved the replacement lies before the limit too.
        limit = limit - wanted.size() + (at - *hit);
        ++replaced;
    }
    return replaced;
}

size_t MethodEditorWindow::replaceAllBackwards(size_t position, const SearchOptions& options) {
    MethodTextField* field = textField();
    const std::string& wanted = m_search.searchText;
    const SearchOptions backwards{.caseSensitive = options.caseSensitive, .backwards = true};
    // Each replacement, with the mark of a rejected line, lies before the position: it keeps its distance from the
    // end of the text.
    const size_t fromEnd = field->editor().text().size() - position;
    size_t limit = 0;
    size_t replaced = 0;
    size_t at = position;
    const auto replaceBefore = [&] {
        const std::optional<size_t> hit = findInText(field->editor().text(), wanted, at, backwards);
        if (!hit || *hit < limit) return false;
        const size_t end = replaceHit(*hit);
        // The line is compiled at once, so that its mark is known before the next hit is sought.
        const size_t lineStart = MethodTextField::lineStart(field->editor().text(), field->caretLine());
        const size_t length = field->editor().text().size();
        compileCaretLine();
        const size_t marked = field->editor().text().size() - length;
        if (lineStart < limit) limit += marked;
        ++replaced;
        at = end + marked - m_search.replaceText.size();
        return true;
    };
    while (replaceBefore()) {
    }
    if (!options.wrapAround) return replaced;
    limit = field->editor().text().size() - fromEnd;
    at = field->editor().text().size();
    while (replaceBefore()) {
    }
    return replaced;
}

bool MethodEditorWindow::search(bool fromDialog, bool replace, bool all) {
    constexpr int32_t kNotFound = 20721;
    MethodTextField* field = textField();
    const std::string& wanted = m_search.searchText;
    if (!field || wanted.empty()) return false;
    SearchOptions options = m_search.options;
    options.backwards = options.backwards || isShiftDown();
    const size_t position = options.fromTop && fromDialog ? 0
                            : options.backwards           ? field->editor().selectionStart()
                                                          : field->editor().selectionEnd();
    if (!all) {
        const std::optional<size_t> hit = findInText(field->editor().text(), wanted, position, options);
        if (!hit) {
            alertMessage(kNotFound);
            return false;
        }
        if (replace) {
            replaceHit(*hit);
            compileReplacedLine();
        } else {
            field->setSelection(*hit, *hit + wanted.size());
        }
        syncLineFromText();
        return true;
    }
    const size_t replaced =
        options.backwards ? replaceAllBackwards(position, options) : replaceAllForwards(position, options);
    if (replaced == 0) alertMessage(kNotFound);
    if (replaced > 0) compileReplacedLine();
    syncLineFromText();
    return replaced > 0;
}

void MethodEditorWindow::textViewCommand(int32_t command) {
    constexpr size_t kLongestSearch = 255;
    MethodTextField* field = textField();
    if (!field) return;
    const auto showWindow = [&](bool replaceWindow) {
        const BuiltInWindowRow& row = replaceWindow ? TextSearchWindow::replaceRow() : TextSearchWindow::findRow();
        if (auto* open = EditorSmallWindow::openFor<TextSearchWindow>(*this, row.windowId)) {
            if (NativeWindow* native = open->nativeWindow()) {
                native->show(true);
                native->bringToFront(true);
            }
            return;
        }
        if (replaceWindow)
            (void)BuiltInWindow::openWindow<TextReplaceWindow>(row, library(), *this);
        else
            (void)BuiltInWindow::openWindow<TextFindWindow>(row, library(), *this);
    };
    switch (command) {
        case MethodTextField::kShowFind: showWindow(false); break;
        case MethodTextField::kFindNext:
            if (m_search.searchText.empty())
                showWindow(false);
            else
                (void)search(false, false, false);
            break;
        case MethodTextField::kFindSelection: {
            const TextEngine& text = field->editor();
            if (!text.hasSelection()) return showWindow(false);
            m_search.searchText = text.text().substr(
                text.selectionStart(), std::min(text.selectionEnd() - text.selectionStart(), kLongestSearch));
            (void)search(false, false, false);
            break;
        }
        case MethodTextField::kShowReplace: showWindow(true); break;
        case MethodTextField::kReplaceNext:
            if (m_search.searchText.empty())
                showWindow(true);
            else
                (void)search(false, true, false);
            break;
        default: break;
    }
}

}  // namespace pardo
