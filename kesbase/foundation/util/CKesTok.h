#pragma once

#include <cstddef>
#include <vector>

#include "kesbase/foundation/Export.h"
#include "kesbase/foundation/text/KesString.h"

/// Hands out the tokens of a text: the runs of characters that are not delimiters. No token is empty.
class KES_API CKesTok {
public:
    /// No text: at the end.
    CKesTok() = default;
    /// Every character of `delimiters` separates tokens.
    explicit CKesTok(const KesString& text, const KesString& delimiters = " ");

    /// The current token, after which the following one is current; an empty text at the end.
    KesString next() { return atEnd() ? KesString() : m_tokens[m_current++]; }
    bool atEnd() const noexcept { return m_current == m_tokens.size(); }

private:
    std::vector<KesString> m_tokens;
    size_t m_current = 0;
};
