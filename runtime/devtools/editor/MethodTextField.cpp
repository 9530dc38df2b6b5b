#include "runtime/devtools/editor/MethodTextField.h"

#include <algorithm>

#include "runtime/shell/events/Event.h"

namespace pardo {

MethodTextField::MethodTextField(const ControlFieldRequest& request, EditListener listener, PressHandler press)
    : TextField(request), m_listener(std::move(listener)), m_press(std::move(press)) {
    setMultiLine(true);
}

std::vector<std::string_view> MethodTextField::linesOf(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    for (size_t end = text.find(kLineBreak); end != std::string_view::npos; end = text.find(kLineBreak, start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    lines.push_back(text.substr(start));
    return lines;
}

size_t MethodTextField::lineAt(std::string_view text, size_t position) {
    const std::string_view before = text.substr(0, std::min(position, text.size()));
    return static_cast<size_t>(std::ranges::count(before, kLineBreak));
}

size_t MethodTextField::lineStart(std::string_view text, size_t line) {
    size_t start = 0;
    for (size_t n = 0; n < line; ++n) {
        const size_t end = text.find(kLineBreak, start);
        if (end == std::string_view::npos) return text.size();
        start = end + 1;
    }
    return start;
}

void MethodTextField::moveToLine(size_t line) {
    const size_t start = lineStart(editor().text(), line);
    setSelection(start, start);
}

bool MethodTextField::moveVertically(KeyCode key) {
    const KeyNumber number = key.virtualKey();
    if (number != KeyNumber::Up && number != KeyNumber::Down) return false;
    const std::string& text = editor().text();
    const size_t line = caretLine();
    const size_t column = editor().caret() - lineStart(text, line);
    if (number == KeyNumber::Up && line == 0) return true;
    const size_t target = number == KeyNumber::Up ? line - 1 : line + 1;
    if (target >= linesOf(text).size()) return true;
    const size_t start = lineStart(text, target);
    const size_t length = linesOf(text)[target].size();
    const size_t position = start + std::min(column, length);
    setSelection(key.hasShift() ? editor().selectionStart() : position, position);
    return true;
}

void MethodTextField::mouseAction(int code, ScreenPoint point, int32_t column, int32_t row, KeyCode key,
                                  bool secondButton, EventSlot& reply) {
    if (code == kPressed && m_press && m_press(point)) return;
    TextField::mouseAction(code, point, column, row, key, secondButton, reply);
}

void MethodTextField::processEvent(Event& event, EventSlot& slot) {
    const std::string before = editor().text();
    const size_t caretBefore = caretLine();
    const std::optional<KeyCode> key = keyOfEvent(event);
    if (key && slot.isEmpty() && moveVertically(*key))
        slot.setNull();
    else
        TextField::processEvent(event, slot);
    if (m_listener && (editor().text() != before || caretLine() != caretBefore)) m_listener(before, caretBefore);
}

}  // namespace pardo
