#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "runtime/foundation/system/KeyCode.h"

namespace pardo {

/// The text that a field edits, with its caret and selection: what typing, deleting and moving do to them, apart
/// from any drawing. Positions count characters from 0; the selection runs between the anchor and the caret.
class TextEngine {
public:
    const std::string& text() const { return m_text; }
    /// Takes a new text; the caret goes to its end and nothing is selected.
    void setText(std::string_view text);
    size_t caret() const { return m_caret; }
    size_t selectionStart() const { return std::min(m_anchor, m_caret); }
    size_t selectionEnd() const { return std::max(m_anchor, m_caret); }
    bool hasSelection() const { return m_anchor != m_caret; }
    void selectAll();
    /// Moves the caret to `position` (clamped); with `extend` the anchor stays, so that the selection grows.
    void moveCaret(size_t position, bool extend);

    /// A limit of 0 means none. Typing beyond the limit is refused.
    void setMaxLength(size_t length) { m_maxLength = length; }
    /// Typed and pasted letters become upper case.
    void setUpperCase(bool on) { m_upperCase = on; }
    bool isUpperCase() const { return m_upperCase; }

    /// Replaces the selection by the text, as much of it as the limit lets in; false when nothing went in.
    bool insert(std::string_view text);
    /// Backspace: the selection, else the character before the caret.
    bool deleteBackward();
    /// Delete: the selection, else the character after the caret.
    bool deleteForward();
    /// Applies an editing key: a character, Backspace, Delete, the arrows left and right, Home and End (with Shift
    /// they select). False for a key that it does not edit with, which the caller handles.
    bool applyKey(KeyCode key);

private:
    void removeSelection();

    std::string m_text;
    size_t m_caret = 0;
    size_t m_anchor = 0;
    size_t m_maxLength = 0;
    bool m_upperCase = false;
};

}  // namespace pardo
