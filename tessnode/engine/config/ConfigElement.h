#pragma once

#include "kesbase/parse/xml/XmlDocument.h"
#include "kesbase/table/CKesMemTable.h"
#include "tessnode/engine/model/OptionTables.h"

namespace QRNClasses {

/// An element of a project's configuration as its handler sees it: its own name and those of its attributes are in
/// upper case, and a NAME is on one line.
class ConfigElement {
public:
    explicit ConfigElement(const kes::XmlElement& element);

    const KesString& name() const { return m_name; }
    bool hasAttributes() const { return !m_attributes.empty(); }
    /// Empty for an attribute that the element does not carry.
    KesString operator[](const char* attribute) const;

    /// Rows (attribute, value) in the order written.
    CKesMemTable attributeTable() const;
    /// The same in the order of the attributes' names.
    CKesMemTable sortedAttributeTable() const;

private:
    void trace() const;

    KesString m_name;
    NamedCells m_attributes;
};

}  // namespace QRNClasses
