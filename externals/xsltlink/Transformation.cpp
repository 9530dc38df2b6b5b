// The one command of the XSLT external: a document and a stylesheet, each a text or a file name, to the output.
#include <string>

#include "base/protocol/ExternalProtocol.h"
#include "base/srcpool/ModuleInfo.h"
#include "kesbase/bridge/KesCBWrapper.h"
#include "kesbase/foundation/core/KesException.h"
#include "kesbase/foundation/log/Log.h"
#include "kesbase/parse/xml/Stylesheet.h"
#include "kesbase/parse/xml/XmlDocument.h"
#include "kesbase/transport/file/CKesFile.h"

KES_MODULE_INFO(.description = "XSLT", .fileName = "xsltlink.so", .group = kes::kGroupExternal);

namespace xsltlink {
namespace {

constexpr int16_t kParameter = external::field::kFirstParameter;
constexpr uint16_t kCountCode = 1011;
constexpr int32_t kFailed = 100;
constexpr int kTextTraceLevel = 5;
constexpr const char* kDocumentMarker = "<?xml";

/// A text that does not begin with the declaration names a file, which is read whole.
kes::XmlSource sourceOf(const KesString& text) {
    // A text is characters, whatever its declaration says they were once encoded in.
    if (text.pos(kDocumentMarker) == 0) return {text.toUtf8(), u"UTF-8"};
    KesString content;
    try {
        CKesFile file(text);
        file.open();
        file.fileToString(content);
        file.close();
    } catch (const kes::Exception& failure) {
        KES_THROW_CODE(kFailed, "%s", failure.text());
    }
    return {std::string(content.bytes())};
}

/// The output goes back as characters, decoded as the stylesheet's output encoding says.
KesString outputText(const std::string& bytes, const KesString& encoding) {
    KesString text;
    if (bytes.empty() || !text.uniImport(bytes.data(), bytes.size(), encoding)) return KesString(bytes);
    return runtimeTextOf(text.toUtf16());
}

}  // namespace

void transform(RuntimeCallback cb) {
    KesCBWrapper::checkParameterCount(3, cb, kCountCode);
    const KesString document = KesCBString(kParameter, cb).getValue();
    const KesString stylesheet = KesCBString(kParameter + 1, cb).getValue();
    KES_TRACE(kTextTraceLevel, "XML: %s", document);
    KES_TRACE(kTextTraceLevel, "Stylesheet: %s", stylesheet);
    const kes::XmlSource documentSource = sourceOf(document);
    const kes::XmlSource stylesheetSource = sourceOf(stylesheet);
    try {
        QRNClasses::Stylesheet compiled(stylesheetSource);
        const std::string output = compiled.apply(documentSource);
        KesCBString(kParameter + 2, cb).setValue(outputText(output, compiled.outputEncoding()));
    } catch (const kes::XmlError& failure) {
        KES_THROW_CODE(kFailed, "%s", KesString::fromUtf8(failure.what()));
    }
}

}  // namespace xsltlink
