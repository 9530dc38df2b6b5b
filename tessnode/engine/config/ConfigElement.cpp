/*
 * Turns a parsed XML element into a name and a list of attributes that can be looked up or read as
 * a table. The constructor converts everything once; the lookup and both tables then work from
 * that list, which keeps duplicates and the order written.
 */
#include "tessnode/engine/config/ConfigElement.h"

#include <algorithm>
#include <map>

#include "kesbase/foundation/log/Log.h"
#include "kesbase/foundation/text/LetterCase.h"
#include "kesbase/foundation/text/Masking.h"

namespace QRNClasses {
namespace {

template <class Pairs>
CKesMemTable tableOf(const Pairs& pairs) {
    CKesMemTable table;
    for (const auto& [name, value] : pairs) table.addRow().addCol(name).addCol(value);
    return table;
}

}  // namespace

ConfigElement::ConfigElement(const kes::XmlElement& element)
    : m_name(kes::upperCased(KesString::fromUtf8(element.name))) {
    for (const auto& attribute : element.attributes) {
        auto& [name, value] = m_attributes.emplace_back(kes::upperCased(KesString::fromUtf8(attribute.name)),
                                                        KesString::fromUtf8(attribute.value));
        if (name != "NAME") continue;
        // The pair goes first, so that \n\r becomes one space and not two.
        for (const char* space : {"\n\r", "\n", "\r", "\t"}) value.replace(space, " ");
    }
    if (kes::isTracing(1)) trace();
}

/// In <PARAMETER NAME="Password" VALUE="..."/> it is one attribute that makes another a secret.
void ConfigElement::trace() const {
    const bool namesSecret = std::any_of(m_attributes.begin(), m_attributes.end(),
                                         [](const auto& attribute) { return kes::isSecretName(attribute.second); });
    for (const auto& [name, value] : m_attributes) {
        KES_TRACE(1, "Node Attribute %s=%s", name,
                  namesSecret ? KesString(kes::kSecretMask) : kes::maskValue(name, value));
    }
}

// Searches from the back, so that of "id" and "ID", both stored as ID, the one written last
// counts. The stored names are in upper case, so the name asked for must be too.
KesString ConfigElement::operator[](const char* attribute) const {
    const auto found = std::find_if(m_attributes.rbegin(), m_attributes.rend(),
                                    [&](const auto& own) { return own.first == attribute; });
    return found == m_attributes.rend() ? KesString() : found->second;
}

CKesMemTable ConfigElement::attributeTable() const {
    return tableOf(m_attributes);
}

CKesMemTable ConfigElement::sortedAttributeTable() const {
    // A map keeps the first entry it gets for a key, so feeding it backwards keeps the last one
    // written, as operator[] does.
    return tableOf(std::map<KesString, KesString>(m_attributes.rbegin(), m_attributes.rend()));
}

}  // namespace QRNClasses
