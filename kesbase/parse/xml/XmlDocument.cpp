#include "kesbase/parse/xml/XmlDocument.h"

#include <fmt/format.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax2/Attributes.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/SecurityManager.hpp>

#include "kesbase/foundation/text/KesString.h"

namespace kes {
namespace {

using xercesc::XMLUni;

constexpr size_t kMaxDepth = 500;

std::string toUtf8(std::u16string_view text) {
    return KesString(text).toUtf8();
}

/// Grows the tree while the parser reports the document.
class TreeBuilder : public xercesc::DefaultHandler {
public:
    XmlElement takeRoot() { return std::move(m_root); }

    void startElement(const XMLCh* /*uri*/, const XMLCh* /*localName*/, const XMLCh* name,
                      const xercesc::Attributes& attributes) override {
        if (m_open.size() == kMaxDepth)
            throw XmlError(fmt::format("Elements are nested more than {} deep.", kMaxDepth));
        XmlElement& element = m_open.empty() ? m_root : m_open.back()->children.emplace_back();
        element.name = toUtf8(name);
        for (XMLSize_t i = 0; i < attributes.getLength(); ++i) {
            element.attributes.push_back({toUtf8(attributes.getQName(i)), toUtf8(attributes.getValue(i))});
        }
        m_open.push_back(&element);
    }

    void endElement(const XMLCh* /*uri*/, const XMLCh* /*localName*/, const XMLCh* /*name*/) override {
        m_open.pop_back();
    }

    void characters(const XMLCh* text, XMLSize_t length) override {
        if (!m_open.empty()) m_open.back()->text += toUtf8({text, length});
    }

    void fatalError(const xercesc::SAXParseException& error) override {
        throw XmlError(fmt::format("Line {}, column {}: {}", error.getLineNumber(), error.getColumnNumber(),
                                   toUtf8(error.getMessage())));
    }

private:
    XmlElement m_root;
    std::vector<XmlElement*> m_open;
};

std::unique_ptr<xercesc::SAX2XMLReader> makeClosedReader(xercesc::SecurityManager& limits) {
    std::unique_ptr<xercesc::SAX2XMLReader> reader(xercesc::XMLReaderFactory::createXMLReader());
    reader->setFeature(XMLUni::fgSAX2CoreNameSpaces, false);
    reader->setFeature(XMLUni::fgSAX2CoreValidation, false);
    reader->setFeature(XMLUni::fgXercesSchema, false);
    reader->setFeature(XMLUni::fgXercesLoadExternalDTD, false);
    reader->setFeature(XMLUni::fgXercesDisableDefaultEntityResolution, true);
    reader->setProperty(XMLUni::fgXercesSecurityManager, &limits);
    return reader;
}

}  // namespace

void startXmlLibrary() {
    static std::once_flag started;
    std::call_once(started, [] { xercesc::XMLPlatformUtils::Initialize(); });
}

size_t entityExpansionLimit(size_t documentSize) {
    // No entity is longer than the document, so the product of the two bounds the expanded text.
    constexpr size_t kExpandedSize = size_t{256} << 20;
    constexpr size_t kFewest = 16;
    constexpr size_t kMost = 50'000;
    return std::clamp(kExpandedSize / std::max<size_t>(documentSize, 1), kFewest, kMost);
}

XmlElement parseXml(std::string_view bytes, std::u16string_view encoding) {
    startXmlLibrary();
    xercesc::SecurityManager limits;
    limits.setEntityExpansionLimit(entityExpansionLimit(bytes.size()));
    TreeBuilder builder;
    const auto reader = makeClosedReader(limits);
    reader->setContentHandler(&builder);
    reader->setErrorHandler(&builder);
    try {
        xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(bytes.data()), bytes.size(), u"KESTRAV");
        if (!encoding.empty()) source.setEncoding(std::u16string(encoding).c_str());
        reader->parse(source);
    } catch (const xercesc::XMLException& error) {
        throw XmlError(toUtf8(error.getMessage()));
    } catch (const xercesc::SAXException& error) {
        throw XmlError(toUtf8(error.getMessage()));
    }
    return builder.takeRoot();
}

}  // namespace kes
