#pragma once

#include <cstddef>
#include <optional>

#include "kesbase/parse/xml/Stylesheet.h"
#include "tessnode/engine/flow/CComponent.h"

namespace QRNClasses {

/// XMLXSLT: applies a stylesheet. As a SOURCE it sends the result for one document; as a TRANSFORM it replaces the
/// document, or the name of one, in the first column of every row.
class CXSLTComponent final : public CComponent {
public:
    CXSLTComponent();

    bool prepare() override;
    bool step() override;

private:
    void startResultColumn(CKesMemTable& output) const;
    bool transformColumn(CKesTableView& input, CKesMemTable& output);
    bool transformInto(CKesMemTable& output, size_t row, const kes::XmlSource& document);
    std::optional<kes::XmlSource> load(const KesString& textOrName);

    std::optional<Stylesheet> m_stylesheet;
    std::optional<kes::XmlSource> m_source;  ///< a SOURCE's document, until it is sent
};

}  // namespace QRNClasses
