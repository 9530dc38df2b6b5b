/*
 * Computes, at each entity declaration, how long the entity becomes when fully expanded and how
 * many references that follows. Totals of entities declared earlier are reused, so nothing is
 * actually expanded.
 */
#include "kesbase/parse/xml/EntityLimit.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

#include "kesbase/foundation/text/KesString.h"
#include "kesbase/parse/xml/XmlDocument.h"

namespace kes {
namespace {

/// A document may grow to the larger of these two.
constexpr size_t kExpandedSize = size_t{256} << 20;
constexpr size_t kGrowthFactor = 100;
constexpr size_t kShortestReference = std::string_view("&a;").size();
/// Following a reference takes the parser as long as reading a hundred characters.
constexpr size_t kMostNestedReferences = 100;

}  // namespace

// A document of n characters holds at most n / 3 references, so this bound limits the whole. For a
// size of 1 MiB the factor is 256 and an entity may reach 768 characters.
EntityLimit::EntityLimit(size_t documentSize)
    : m_longestAllowed(kShortestReference *
                       std::max(kExpandedSize / std::max<size_t>(documentSize, 1), kGrowthFactor)) {
    // Usable without a declaration, so they must not end up in m_usedUndeclared.
    for (const char16_t* predefined : {u"amp", u"lt", u"gt", u"quot", u"apos"}) m_entities[predefined] = {};
}

void EntityLimit::internalEntityDecl(const XMLCh* name, const XMLCh* value) {
    const Expansion expansion = expansionOf(value);
    // Checked after expansionOf, which has just recorded the names in this value, so an entity
    // that refers to itself is refused too.
    if (m_usedUndeclared.contains(name))
        throw XmlError(fmt::format("The entity '{}' is used before it is declared.", KesString(name)));
    if (expansion.length > m_longestAllowed || expansion.references > kMostNestedReferences) {
        throw XmlError(fmt::format("The entity '{}' expands to more than {} characters or {} references.",
                                   KesString(name), m_longestAllowed, kMostNestedReferences));
    }
    // emplace keeps the first of several declarations, the one that binds in XML.
    m_entities.emplace(name, expansion);
}

// The text of the references is counted as well: if a has 10 characters, "&a;&a;" gives 6 + 20 =
// 26 and 2 references.
EntityLimit::Expansion EntityLimit::expansionOf(std::u16string_view value) {
    Expansion expansion{.length = value.size()};
    for (size_t start = value.find_first_of(u"&%"), end = 0; start != value.npos;
         start = value.find_first_of(u"&%", end)) {
        end = value.find_first_of(u"&%;", start + 1);
        // Another & or % before the semicolon means that this one began no reference; the search
        // resumes at that character.
        if (end == value.npos || value[end] != u';') continue;
        // Only the & is dropped. The % stays, as in declared names, which keeps the two kinds of
        // entity apart in one map.
        if (value[start] == u'&') ++start;
        std::u16string name(value.substr(start, end - start));
        if (const auto known = m_entities.find(name); known != m_entities.end()) {
            expansion.length += known->second.length;
            expansion.references += known->second.references + 1;
        } else {
            m_usedUndeclared.insert(std::move(name));
        }
    }
    return expansion;
}

}  // namespace kes
