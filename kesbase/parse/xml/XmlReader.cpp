#include "kesbase/parse/xml/XmlReader.h"

#include <fmt/format.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/SecurityManager.hpp>

#include "kesbase/foundation/text/KesString.h"
#include "kesbase/parse/xml/XmlDocument.h"

namespace kes {
namespace {

using xercesc::XMLUni;

class ErrorThrower : public xercesc::DefaultHandler {
public:
    void fatalError(const xercesc::SAXParseException& error) override {
        throw XmlError(fmt::format("Line {}, column {}: {}", error.getLineNumber(), error.getColumnNumber(),
                                   KesString(error.getMessage())));
    }
};

/// No entity is longer than its document, so the number of expansions times that size bounds the expanded text.
size_t entityExpansionLimit(size_t documentSize) {
    constexpr size_t kExpandedSize = size_t{256} << 20;
    constexpr size_t kFewest = 16;
    constexpr size_t kMost = 50'000;
    return std::clamp(kExpandedSize / std::max<size_t>(documentSize, 1), kFewest, kMost);
}

std::unique_ptr<xercesc::SAX2XMLReader> makeClosedReader(const XmlAudience& audience,
                                                         xercesc::SecurityManager& limits) {
    std::unique_ptr<xercesc::SAX2XMLReader> reader(xercesc::XMLReaderFactory::createXMLReader());
    reader->setFeature(XMLUni::fgSAX2CoreNameSpaces, audience.withNamespaces);
    reader->setFeature(XMLUni::fgSAX2CoreNameSpacePrefixes, true);
    reader->setFeature(XMLUni::fgSAX2CoreValidation, false);
    reader->setFeature(XMLUni::fgXercesSchema, false);
    reader->setFeature(XMLUni::fgXercesLoadExternalDTD, false);
    reader->setFeature(XMLUni::fgXercesDisableDefaultEntityResolution, true);
    reader->setProperty(XMLUni::fgXercesSecurityManager, &limits);
    reader->setContentHandler(&audience.content);
    reader->setLexicalHandler(audience.comments);
    return reader;
}

}  // namespace

void startXmlLibrary() {
    static std::once_flag started;
    std::call_once(started, [] { xercesc::XMLPlatformUtils::Initialize(); });
}

void readXml(std::string_view bytes, std::u16string_view encoding, const XmlAudience& audience) {
    startXmlLibrary();
    xercesc::SecurityManager limits;
    limits.setEntityExpansionLimit(entityExpansionLimit(bytes.size()));
    ErrorThrower errors;
    const auto reader = makeClosedReader(audience, limits);
    reader->setErrorHandler(&errors);
    try {
        xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(bytes.data()), bytes.size(), u"KESTRAV");
        if (!encoding.empty()) source.setEncoding(std::u16string(encoding).c_str());
        reader->parse(source);
    } catch (const xercesc::XMLException& error) {
        throw XmlError(KesString(error.getMessage()).toUtf8());
    } catch (const xercesc::SAXException& error) {
        throw XmlError(KesString(error.getMessage()).toUtf8());
    }
}

}  // namespace kes
