#pragma once

#include <utility>
#include <vector>

#include "kesbase/foundation/text/KesString.h"

/// An ordered list of text replacements. They are applied one after the other, so a later pair works
/// on what the earlier ones produced.
class CStringMapping {
public:
    void addPair(KesString from, KesString to) { m_pairs.emplace_back(std::move(from), std::move(to)); }

    /// Maps a text in place. Any number of threads may do so at once.
    void apply(KesString& text) const {
        for (const auto& [from, to] : m_pairs) text.replace(from, to);
    }

    /// The mapped text in the process encoding, valid until the next convert().
    const char* convert(KesString text) {
        m_result = std::move(text);
        apply(m_result);
        return m_result.c_str();
    }

private:
    KesString m_result;
    std::vector<std::pair<KesString, KesString>> m_pairs;
};
