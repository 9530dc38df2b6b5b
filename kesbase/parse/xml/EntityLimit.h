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
    struct Expansion {
        size_t length = 0;
        size_t references = 0;
    };

    Expansion expansionOf(std::u16string_view value);

    size_t m_longestAllowed;
    std::map<std::u16string, Expansion> m_entities;
    std::set<std::u16string> m_usedUndeclared;
};

}  // namespace kes
