/*
 * Decides whether a text is itself a document or names where one lies, and returns the bytes with
 * a matching encoding.
 */
#include "kesbase/parse/xml/XmlSource.h"

#include "kesbase/transport/file/CKesFile.h"
#include "platform/Ascii.h"

namespace kes {

XmlSource XmlSource::fromTextOrFile(const KesString& text, std::string_view marker) {
    const std::string utf8 = text.toUtf8();
    const std::string_view content = platform::ascii::trim(utf8);
    // The text has just been converted to UTF-8, so a declaration of, say, UTF-16 would no longer
    // fit its bytes.
    if (content.starts_with(marker)) return {std::string(content), u"UTF-8"};  // whatever it declares

    KesString bytes;
    CKesFile(KesString::fromUtf8(content)).fileToString(bytes);
    return {std::string(bytes.bytes()), {}};
}

}  // namespace kes
