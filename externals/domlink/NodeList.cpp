// An XML text as two flat lists: its elements with their parents, and their attributes.
#include <vector>
#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMNamedNodeMap.hpp>

#include "externals/domlink/Commands.h"
#include "kesbase/bridge/KesCBList.h"
#include "kesbase/bridge/KesCBWrapper.h"

namespace domlink {
namespace {

using xercesc::DOMElement;
using xercesc::DOMNode;

// The result points into the text passed in, so it must not outlive it. For " ab \n" the first
// non-blank is at 1 and the last at 2, giving length 2; a text of blanks only gives an empty view.
std::u16string_view trimmed(std::u16string_view text) {
    constexpr std::u16string_view kBlanks = u" \t\n\r";
    const size_t start = text.find_first_not_of(kBlanks);
    if (start == text.npos) return {};
    return text.substr(start, text.find_last_not_of(kBlanks) - start + 1);
}

// Holds the two output lists and the running positions for one pass over a tree; the element
// number links a row of the attribute list to its row in the node list.
class NodeLister {
public:
    NodeLister(RuntimeCallback cb) : m_nodes(kParameter + 1, cb), m_attributes(kParameter + 2, cb) {
        // Attributes go after the rows already in their list, while the node list is written from
        // row 0.
        m_attributeRow = m_attributes.getNoOfRows();
    }

    /// Numbers the elements from `root` depth first from 1; other nodes and what is inside them are left out.
    void listElements(const DOMNode& root) {
        // The stack holds the numbers of the open elements, with 0 at the bottom as the parent of
        // the root. For <a><b/><c/></a> the rows are a = 1 under 0, b = 2 under 1 and c = 3 under
        // 1.
        std::vector<uint32_t> parents{0};
        const auto enter = [&](const DOMNode& node) {
            if (node.getNodeType() != DOMNode::ELEMENT_NODE) return false;
            parents.push_back(listElement(node, parents.back()));
            return true;
        };
        const auto leave = [&](const DOMNode& node) {
            // Only elements were pushed, so only they may pop; otherwise later siblings would get
            // the wrong parent.
            if (node.getNodeType() == DOMNode::ELEMENT_NODE) parents.pop_back();
        };
        walk(root, enter, leave);
    }

private:
    /// The element's number.
    uint32_t listElement(const DOMNode& node, uint32_t parent) {
        const uint32_t number = ++m_count;
        const unsigned row = number - 1;
        m_nodes.setValue(row, 0, number);
        m_nodes.setValue(row, 1, parent);
        m_nodes.setValue(row, 2, runtimeText(node.getNodeName()));
        m_nodes.setValue(row, 3, runtimeText(elementText(node).c_str()));
        listAttributes(node, number);
        return number;
    }

    // Only a text node that comes first counts: <a> x <b/>y</a> gives "x", and an element that
    // starts with a child element or a comment gives an empty text.
    static std::u16string elementText(const DOMNode& node) {
        const DOMNode* first = node.getFirstChild();
        if (!first || first->getNodeType() != DOMNode::TEXT_NODE) return {};
        return std::u16string(trimmed(first->getNodeValue()));
    }

    void listAttributes(const DOMNode& node, uint32_t number) {
        const xercesc::DOMNamedNodeMap* attributes = node.getAttributes();
        // The row runs on across elements and is not reset, so each attribute gets a row of its
        // own.
        for (XMLSize_t i = 0; attributes && i < attributes->getLength(); ++i, ++m_attributeRow) {
            m_attributes.setValue(m_attributeRow, 0, number);
            m_attributes.setValue(m_attributeRow, 1, runtimeText(attributes->item(i)->getNodeName()));
            m_attributes.setValue(m_attributeRow, 2, runtimeText(attributes->item(i)->getNodeValue()));
        }
    }

    KesCBList m_nodes;
    KesCBList m_attributes;
    unsigned m_attributeRow = 0;
    uint32_t m_count = 0;
};

}  // namespace

void getNodeList(RuntimeCallback cb) {
    KesCBWrapper::checkParameterCount(3, cb, kCountCode);
    // This session never enters the table and has no number; its tree is freed when the function
    // returns or throws.
    CXMLSession document{KesString(kTextSystemId)};
    document.parse(parserBytes(KesCBString(kParameter, cb).getValue()), kTextSystemId, kParserEncoding);
    // The root element, also behind a comment, processing instruction or document type.
    NodeLister(cb).listElements(*document.document()->getDocumentElement());
}

}  // namespace domlink
