/*
 * Runs a stylesheet over a document and turns a kes::XmlError into false and a message, other
 * exceptions passing through; the result is assigned only once the transformation has succeeded.
 */
#include "externals/xsltshim/XsltShim.h"

#include "base/srcpool/ModuleInfo.h"
#include "kesbase/parse/xml/Stylesheet.h"
#include "kesbase/parse/xml/XmlDocument.h"

KES_MODULE_INFO(.description = "XML Library", .fileName = "libxsltshim.so");

bool xsltTransformation(const KesString& document, const KesString& stylesheet, KesString& result, KesString& error) {
    try {
        result.assignBytes(
            QRNClasses::Stylesheet({std::string(stylesheet.bytes())}).apply({std::string(document.bytes())}));
        return true;
    } catch (const kes::XmlError& failure) {
        error = KesString::fromUtf8(failure.what());
        return false;
    }
}
