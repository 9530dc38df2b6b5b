#pragma once

#include <memory>
#include <string>

#include "kesbase/foundation/Export.h"
#include "kesbase/foundation/text/KesString.h"
#include "kesbase/parse/xml/XmlSource.h"

namespace QRNClasses {

/// An XSLT 1.0 stylesheet, compiled once for any number of documents. Neither it nor they can bring in an external
/// entity or DTD. Failures throw kes::XmlError. Each thread needs a stylesheet of its own. The processor starts with
/// the first stylesheet and stays for the life of the process.
class KES_API Stylesheet {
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
