#include "kesbase/parse/xml/XmlSource.h"

#include "kesbase/foundation/text/Utf.h"
#include "kesbase/transport/file/CKesFile.h"
#include "platform/Ascii.h"

namespace kes {

XmlSource XmlSource::fromTextOrFile(const KesString& text, std::string_view marker) {
    // A text is decoded already, whatever it declares. Byte text, such as the output of a stylesheet, may not be.
    const bool isUndecodedUtf8 = !text.isUnicode() && isValidUtf8(text.bytes());
    const std::string utf8 = isUndecodedUtf8 ? std::string(text.bytes()) : text.toUtf8();
    const std::string_view content = platform::ascii::trim(utf8);
    if (content.starts_with(marker)) return {std::string(content), u"UTF-8"};

    KesString bytes;
    CKesFile(KesString::fromUtf8(content)).fileToString(bytes);
    return {std::string(bytes.bytes()), {}};
}

}  // namespace kes
