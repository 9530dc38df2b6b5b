/*
 * Runs a SAX2 parser over bytes in memory and turns its failures into XmlError. readXml() starts
 * the library, connects a ContentRelay, an EntityLimit and an ErrorThrower to a new reader, and
 * parses in one call. These parts are local to the call, so no two calls share a reader.
 */
#include "kesbase/parse/xml/XmlReader.h"

#include <fmt/format.h>

#include <memory>
#include <string>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>

#include "kesbase/foundation/text/KesString.h"
#include "kesbase/parse/xml/ContentRelay.h"
#include "kesbase/parse/xml/EntityLimit.h"
#include "kesbase/parse/xml/XmlDocument.h"

namespace kes {
namespace {

using xercesc::XMLUni;

class ErrorThrower : public xercesc::DefaultHandler {
public:
    // XmlError is neither an XMLException nor a SAXException, so it passes the catch clauses in
    // readXml() with its line and column intact.
    void fatalError(const xercesc::SAXParseException& error) override {
        throw XmlError(fmt::format("Line {}, column {}: {}", error.getLineNumber(), error.getColumnNumber(),
                                   KesString(error.getMessage())));
    }
};

std::unique_ptr<xercesc::SAX2XMLReader> makeClosedReader(bool withNamespaces) {
    std::unique_ptr<xercesc::SAX2XMLReader> reader(xercesc::XMLReaderFactory::createXMLReader());
    reader->setFeature(XMLUni::fgSAX2CoreNameSpaces, withNamespaces);
    reader->setFeature(XMLUni::fgSAX2CoreNameSpacePrefixes, true);
    // With validation on, Xerces would load the external DTD in spite of fgXercesLoadExternalDTD,
    // so both must stay off.
    reader->setFeature(XMLUni::fgSAX2CoreValidation, false);
    reader->setFeature(XMLUni::fgXercesSchema, false);
    reader->setFeature(XMLUni::fgXercesLoadExternalDTD, false);
    reader->setFeature(XMLUni::fgXercesDisableDefaultEntityResolution, true);
    return reader;
}

}  // namespace

void readXml(std::string_view bytes, std::u16string_view encoding, const XmlAudience& audience) {
    startXmlLibrary();
    ContentRelay relay(audience);
    EntityLimit entityLimit(bytes.size());
    ErrorThrower errors;
    // Made after the handlers, the reader is destroyed before them and never points to a dead one.
    const auto reader = makeClosedReader(audience.withNamespaces);
    reader->setContentHandler(&relay);
    reader->setLexicalHandler(&relay);
    reader->setDeclarationHandler(&entityLimit);
    reader->setErrorHandler(&errors);
    try {
        xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(bytes.data()), bytes.size(), u"KESTRAV");
        // The copy supplies the terminating null that a view may lack.
        if (!encoding.empty()) source.setEncoding(std::u16string(encoding).c_str());
        reader->parse(source);
    } catch (const xercesc::XMLException& error) {
        throw XmlError(KesString(error.getMessage()).toUtf8());
    } catch (const xercesc::SAXException& error) {
        throw XmlError(KesString(error.getMessage()).toUtf8());
    }
}

}  // namespace kes
