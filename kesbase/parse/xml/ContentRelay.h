#pragma once

#include <cstddef>
#include <string>
#include <xercesc/sax2/DefaultHandler.hpp>

#include "kesbase/parse/xml/XmlReader.h"

namespace kes {

/// Stands between the parser and an audience. It throws XmlError when elements nest too deep for those who walk them,
/// and hands each text on in one piece: the parser cuts texts at every entity and even inside a character, and the
/// XSLT library takes quadratic time to join the pieces.
class ContentRelay final : public xercesc::DefaultHandler {
public:
    explicit ContentRelay(const XmlAudience& audience) : m_audience(audience) {}

    void startDocument() override { m_audience.content.startDocument(); }
    void endDocument() override { m_audience.content.endDocument(); }
    void startElement(const XMLCh* uri, const XMLCh* localName, const XMLCh* name,
                      const xercesc::Attributes& attributes) override;
    void endElement(const XMLCh* uri, const XMLCh* localName, const XMLCh* name) override;
    void characters(const XMLCh* text, XMLSize_t length) override { m_text.append(text, length); }
    void processingInstruction(const XMLCh* target, const XMLCh* data) override;

    void comment(const XMLCh* text, XMLSize_t length) override;
    void startDTD(const XMLCh* /*name*/, const XMLCh* /*publicId*/, const XMLCh* /*systemId*/) override {
        m_inDtd = true;
    }
    void endDTD() override { m_inDtd = false; }

private:
    void flushText();

    XmlAudience m_audience;
    std::u16string m_text;
    size_t m_depth = 0;
    bool m_inDtd = false;
};

}  // namespace kes
