#pragma once

#include <memory>
#include <string>

#include "kesbase/foundation/text/KesString.h"
#include "kesbase/parse/xml/XmlSource.h"
#include "tessnode/engine/Export.h"

namespace QRNClasses {

/// An XSLT 1.0 stylesheet, compiled once for any number of documents. Neither it nor they can bring in an external
/// entity or DTD. Failures throw kes::XmlError. Each thread needs a stylesheet of its own.
class Stylesheet {
public:
    explicit Stylesheet(const kes::XmlSource& source);
    ~Stylesheet();

    /// The output, in the encoding that the stylesheet asks for.
    std::string apply(const kes::XmlSource& document);
    KesString outputEncoding() const;

private:
    class Processor;
    std::unique_ptr<Processor> m_processor;
};

}  // namespace QRNClasses

/// Applies a stylesheet to a document, both given as their bytes. False, with the reason in `error`, when that fails.
TESS_API bool xsltTransformation(const KesString& xml, const KesString& stylesheet, KesString& result,
                                 KesString& error);
