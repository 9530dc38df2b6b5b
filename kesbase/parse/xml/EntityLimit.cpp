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

}  // namespace

EntityLimit::EntityLimit(size_t documentSize)
    : m_longestAllowed(kShortestReference *
                       std::max(kExpandedSize / std::max<size_t>(documentSize, 1), kGrowthFactor)) {}

void EntityLimit::internalEntityDecl(const XMLCh* name, const XMLCh* value) {
    const size_t length = expandedLength(value);
    if (m_usedUndeclared.contains(name))
        throw XmlError(fmt::format("The entity '{}' is used before it is declared.", KesString(name)));
    if (length > m_longestAllowed) {
        throw XmlError(
            fmt::format("The entity '{}' expands to more than {} characters.", KesString(name), m_longestAllowed));
    }
    m_lengths.emplace(name, length);
}

size_t EntityLimit::expandedLength(std::u16string_view value) {
    size_t length = value.size();
    for (size_t start = value.find_first_of(u"&%"), end = 0; start != value.npos;
         start = value.find_first_of(u"&%", end)) {
        end = value.find_first_of(u"&%;", start + 1);
        if (end == value.npos || value[end] != u';') continue;
        if (value[start] == u'&') ++start;
        std::u16string name(value.substr(start, end - start));
        if (const auto known = m_lengths.find(name); known != m_lengths.end()) {
            length += known->second;
        } else {
            m_usedUndeclared.insert(std::move(name));
        }
    }
    return length;
}

}  // namespace kes
