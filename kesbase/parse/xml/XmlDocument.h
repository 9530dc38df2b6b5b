#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "kesbase/foundation/Export.h"

namespace kes {

/// An element of a parsed document, with all that is inside it. Every text is UTF-8.
struct XmlElement {
    struct Attribute {
        std::string name;
        std::string value;
    };

    std::string name;
    std::vector<Attribute> attributes;  ///< in the order written
    std::string text;                   ///< the character data directly inside, joined
    std::vector<XmlElement> children;
};

/// A document that is not well formed, or that passes a limit. For the first, the text gives line and column.
class KES_API XmlError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The root element of a document from an untrusted source: no external entity or DTD is loaded, and nesting and
/// entity expansion are bounded. The document's own declaration decides its encoding, unless `encoding` names one.
/// Throws XmlError. Any thread may call.
KES_API XmlElement parseXml(std::string_view bytes, std::u16string_view encoding = {});

}  // namespace kes
