/*
 * Passes parser events on to the audience, but gathers text in m_text and delivers it just before
 * the next tag, processing instruction or forwarded comment, which keeps the document's order.
 */
#include "kesbase/parse/xml/ContentRelay.h"

#include <fmt/format.h>

#include "kesbase/parse/xml/XmlDocument.h"

namespace kes {
namespace {

constexpr size_t kMaxDepth = 500;

}  // namespace

void ContentRelay::startElement(const XMLCh* uri, const XMLCh* localName, const XMLCh* name,
                                const xercesc::Attributes& attributes) {
    // Checked before anything is passed on: depth 500 is accepted, and the audience never sees the
    // start of element 501.
    if (++m_depth > kMaxDepth) throw XmlError(fmt::format("Elements are nested more than {} deep.", kMaxDepth));
    flushText();
    m_audience.content.startElement(uri, localName, name, attributes);
}

void ContentRelay::endElement(const XMLCh* uri, const XMLCh* localName, const XMLCh* name) {
    --m_depth;
    flushText();
    m_audience.content.endElement(uri, localName, name);
}

void ContentRelay::processingInstruction(const XMLCh* target, const XMLCh* data) {
    flushText();
    m_audience.content.processingInstruction(target, data);
}

void ContentRelay::comment(const XMLCh* text, XMLSize_t length) {
    // Returning before the flush keeps the text around a dropped comment together: a<!--x-->b
    // arrives as ab.
    if (!m_audience.comments || m_inDtd) return;
    flushText();
    m_audience.comments->comment(text, length);
}

void ContentRelay::flushText() {
    if (!m_text.empty()) m_audience.content.characters(m_text.c_str(), m_text.size());
    m_text.clear();
}

}  // namespace kes
