#pragma once

#include <string_view>
#include <xercesc/sax2/ContentHandler.hpp>
#include <xercesc/sax2/LexicalHandler.hpp>

#include "kesbase/foundation/Export.h"

namespace kes {

/// Starts the XML library, once per process. Whoever calls that library directly calls this first. It ends with the
/// process, after its last user.
KES_API void startXmlLibrary();

/// Who is told of the elements, texts, processing instructions and comments of a document, and in which terms.
struct XmlAudience {
    xercesc::ContentHandler& content;
    xercesc::LexicalHandler* comments = nullptr;
    bool withNamespaces = false;
};

/// Reports a document from an untrusted source: no external entity or DTD is loaded, and nesting and entity expansion
/// are bounded. The document's own declaration decides its encoding, unless `encoding` names one. Throws XmlError.
KES_API void readXml(std::string_view bytes, std::u16string_view encoding, const XmlAudience& audience);

}  // namespace kes
