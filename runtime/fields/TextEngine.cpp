/*
 * Edits a string through an anchor and a caret, both kept within the text. Insertions and
 * deletions end in removeSelection, which leaves the two together where the removed part began.
 * The length limit and upper case act in insert only; setText takes its text as given.
 */
#include "runtime/fields/TextEngine.h"

#include <algorithm>

#include "runtime/foundation/text/LetterCase.h"

namespace pardo {

void TextEngine::setText(std::string_view text) {
    m_text.assign(text);
    m_caret = m_anchor = m_text.size();
}

void TextEngine::selectAll() {
    m_anchor = 0;
    m_caret = m_text.size();
}

void TextEngine::moveCaret(size_t position, bool extend) {
    m_caret = std::min(position, m_text.size());
    if (!extend) m_anchor = m_caret;
}

void TextEngine::removeSelection() {
    const size_t start = selectionStart();
    m_text.erase(start, selectionEnd() - start);
    m_caret = m_anchor = start;
}

bool TextEngine::insert(std::string_view text) {
    // The selection's room counts as free: with a limit of 5, "abcde" with two characters selected
    // keeps 3 and lets 2 in.
    const size_t kept = m_text.size() - (selectionEnd() - selectionStart());
    size_t room = text.size();
    if (m_maxLength != 0) room = kept >= m_maxLength ? 0 : std::min(room, m_maxLength - kept);
    // Returning before the removal keeps the selection when nothing can go in.
    if (room == 0) return false;
    std::string typed(text.substr(0, room));
    if (m_upperCase)
        for (char& c : typed) c = upperChar(c);
    removeSelection();
    m_text.insert(m_caret, typed);
    m_caret = m_anchor = m_caret + typed.size();
    return true;
}

bool TextEngine::deleteBackward() {
    if (!hasSelection()) {
        if (m_caret == 0) return false;
        // Selects the one character, so that removeSelection handles both cases.
        m_anchor = m_caret - 1;
    }
    removeSelection();
    return true;
}

bool TextEngine::deleteForward() {
    if (!hasSelection()) {
        if (m_caret == m_text.size()) return false;
        m_anchor = m_caret + 1;
    }
    removeSelection();
    return true;
}

bool TextEngine::applyKey(KeyCode key) {
    if (key.isCharacterKey() && !key.hasControl()) {
        const char typed = key.character();
        // The cast keeps characters above 127 from counting as negative and being turned away as
        // control characters.
        if (static_cast<unsigned char>(typed) < ' ') return false;
        insert({&typed, 1});
        // The key counts as handled even when the limit let nothing in.
        return true;
    }
    const bool extend = key.hasShift();
    switch (key.virtualKey()) {
        case KeyNumber::Backspace: deleteBackward(); return true;
        case KeyNumber::Delete: deleteForward(); return true;
        case KeyNumber::Left:
            // Without Shift, an arrow drops the selection at its near edge. The test for 0 is
            // needed because the unsigned position would wrap round and be clamped to the text's
            // end.
            moveCaret(hasSelection() && !extend ? selectionStart() : (m_caret == 0 ? 0 : m_caret - 1), extend);
            return true;
        case KeyNumber::Right: moveCaret(hasSelection() && !extend ? selectionEnd() : m_caret + 1, extend); return true;
        case KeyNumber::Home: moveCaret(0, extend); return true;
        case KeyNumber::End: moveCaret(m_text.size(), extend); return true;
        default: return false;
    }
}

}  // namespace pardo
