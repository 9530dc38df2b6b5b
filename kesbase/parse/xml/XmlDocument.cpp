/*
 * Turns XML bytes into a tree of XmlElement values. parseXml() hands a TreeBuilder to readXml(),
 * whose callbacks attach each element to the innermost open one, and then moves the finished root
 * out.
 */
#include "kesbase/parse/xml/XmlDocument.h"

#include <utility>
#include <xercesc/sax2/Attributes.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>

#include "kesbase/foundation/text/KesString.h"
#include "kesbase/parse/xml/XmlReader.h"

namespace kes {
namespace {

std::string toUtf8(std::u16string_view text) {
    return KesString(text).toUtf8();
}

/// Grows the tree while the parser reports the document.
class TreeBuilder : public xercesc::DefaultHandler {
public:
    XmlElement takeRoot() { return std::move(m_root); }

    void startElement(const XMLCh* /*uri*/, const XMLCh* /*localName*/, const XMLCh* name,
                      const xercesc::Attributes& attributes) override {
        // Adding a child may move its closed siblings in memory, but no pointer in m_open leads to
        // a closed element, so the open ones stay valid.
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
        // One text may arrive in pieces, so they are joined: "a" and "c" on either side of a child
        // give "ac".
        if (!m_open.empty()) m_open.back()->text += toUtf8({text, length});
    }

private:
    XmlElement m_root;
    std::vector<XmlElement*> m_open;
};

}  // namespace

XmlElement parseXml(std::string_view bytes, std::u16string_view encoding) {
    TreeBuilder builder;
    readXml(bytes, encoding, {builder});
    return builder.takeRoot();
}

}  // namespace kes
