#pragma once

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <xercesc/sax2/DefaultHandler.hpp>

namespace kes {

/// Bounds what a document can expand to. It works out the full length of each entity as that is declared, and throws
/// XmlError for one that would be too much if the document consisted of references to it.
///
/// The library's own limit will not do: it counts references, however short, and none inside the DTD.
class EntityLimit final : public xercesc::DefaultHandler {
public:
    explicit EntityLimit(size_t documentSize);

    /// The name of a parameter entity begins with "%".
    void internalEntityDecl(const XMLCh* name, const XMLCh* value) override;

private:
    size_t expandedLength(std::u16string_view value);

    size_t m_longestAllowed;
    std::map<std::u16string, size_t> m_lengths = {{u"amp", 1}, {u"lt", 1}, {u"gt", 1}, {u"quot", 1}, {u"apos", 1}};
    std::set<std::u16string> m_usedUndeclared;
};

}  // namespace kes
