#pragma once

#include <string>
#include <string_view>

#include "kesbase/foundation/Export.h"
#include "kesbase/foundation/text/KesString.h"

namespace kes {

/// The bytes of a document, ready for the parser.
struct KES_API XmlSource {
    std::string bytes;
    std::u16string_view encoding;  ///< empty when the document's own declaration decides

    /// A document that is itself the text, or else in the file or at the URL that the text names. It is the document
    /// when it begins with `marker`, after white space. Throws KesException when the file cannot be read.
    static XmlSource fromTextOrFile(const KesString& text, std::string_view marker);
};

}  // namespace kes
