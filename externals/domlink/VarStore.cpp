// Runtime lists kept as XML below the root element of a session's document: groups of items, items of rows.
#include <string>
#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMNodeList.hpp>
#include <xercesc/dom/DOMText.hpp>

#include "externals/domlink/Commands.h"
#include "kesbase/bridge/KesCBList.h"
#include "kesbase/bridge/KesCBWrapper.h"
#include "kesbase/foundation/core/KesException.h"

namespace domlink {
namespace {

using xercesc::DOMElement;
using xercesc::DOMNode;

constexpr const char16_t* kRowName = u"TR";

bool isBlankText(const DOMNode& node) {
    if (node.getNodeType() != DOMNode::TEXT_NODE) return false;
    const std::u16string_view text(node.getNodeValue());
    return text.find_first_not_of(u" \t\r\n") == std::u16string_view::npos;
}

/// The first child, passing over white space between elements, as an indented file has it. A text that is the only
/// child is the value, blank or not.
DOMNode* firstChildOf(const DOMNode& node) {
    DOMNode* child = node.getFirstChild();
    if (child && !child->getNextSibling()) return child;
    while (child && isBlankText(*child)) child = child->getNextSibling();
    return child;
}

DOMElement* rootElement(const CXMLSession& session) {
    DOMElement* root = session.document() ? session.document()->getDocumentElement() : nullptr;
    if (!root) KES_THROW_CODE(kFailed, "No root element found.");
    return root;
}

std::u16string nameParameter(int k, RuntimeCallback cb) {
    return domText(textParameter(k, cb));
}

/// The first element of that name in document order, or null.
DOMElement* firstNamed(const CXMLSession& session, const std::u16string& name) {
    return static_cast<DOMElement*>(session.document()->getElementsByTagName(name.c_str())->item(0));
}

void listNames(DOMElement& parent, KesCBList& list) {
    unsigned row = 0;
    for (DOMElement* child = parent.getFirstElementChild(); child; child = child->getNextElementSibling())
        list.setValue(row++, 0, runtimeText(child->getNodeName()));
}

DOMElement* appendElement(CXMLSession& session, DOMNode& parent, const std::u16string& name) {
    DOMElement* element = session.document()->createElement(name.c_str());
    parent.appendChild(element);
    return element;
}

/// The item of that name: the only one, or the first of several whose parent is the group.
DOMElement* itemElement(const CXMLSession& session, const std::u16string& group, const std::u16string& item) {
    const xercesc::DOMNodeList* named = session.document()->getElementsByTagName(item.c_str());
    if (named->getLength() == 1) return static_cast<DOMElement*>(named->item(0));
    for (XMLSize_t i = 0; i < named->getLength(); ++i) {
        const DOMNode* parent = named->item(i)->getParentNode();
        if (parent && parent->getNodeType() == DOMNode::ELEMENT_NODE && group == parent->getNodeName())
            return static_cast<DOMElement*>(named->item(i));
    }
    KES_THROW_CODE(kFailed, "Item not found.");
}

/// The text that a column element holds, empty when it holds none.
KesString cellText(const DOMNode& column) {
    const DOMNode* content = firstChildOf(column);
    return runtimeText(content && content->getNodeType() != DOMNode::ELEMENT_NODE ? content->getNodeValue() : u"");
}

/// Appends the cells of an item after the list's rows: one row per row element, or one row for an item whose
/// children are themselves the column elements, as VAR Add Table writes them without an item name.
void readItem(const DOMElement& item, KesCBList& list) {
    unsigned row = list.getNoOfRows();
    const DOMNode* first = firstChildOf(item);
    const DOMNode* firstCell = first ? firstChildOf(*first) : nullptr;
    const bool isOneRow = !firstCell || firstCell->getNodeType() != DOMNode::ELEMENT_NODE;
    if (isOneRow) {
        unsigned column = 0;
        for (const DOMElement* cell = item.getFirstElementChild(); cell; cell = cell->getNextElementSibling())
            list.setValue(row, column++, cellText(*cell));
        return;
    }
    for (const DOMElement* rowElement = item.getFirstElementChild(); rowElement;
         rowElement = rowElement->getNextElementSibling(), ++row) {
        unsigned column = 0;
        for (const DOMElement* cell = rowElement->getFirstElementChild(); cell; cell = cell->getNextElementSibling())
            list.setValue(row, column++, cellText(*cell));
    }
}

}  // namespace

void addTable(CXMLSession& session, RuntimeCallback cb) {
    DOMElement* root = rootElement(session);
    const std::u16string group = nameParameter(2, cb);
    const std::u16string item = nameParameter(3, cb);
    KesCBList list(kParameter + 3, cb);
    DOMElement* groupElement = firstNamed(session, group);
    if (!groupElement) groupElement = appendElement(session, *root, group);
    DOMElement* container = item.empty() ? groupElement : appendElement(session, *groupElement, item);
    const unsigned rows = list.getNoOfRows();
    const unsigned columns = list.getNoOfColumns();
    for (unsigned row = 0; row < rows; ++row) {
        DOMElement* rowElement =
            appendElement(session, *container, item.empty() ? domText(list.getStringValue(row, 0)) : kRowName);
        for (unsigned column = 0; column < columns; ++column) {
            DOMElement* cell = appendElement(session, *rowElement, domText(list.getColumnName(column)));
            cell->appendChild(session.document()->createTextNode(domText(list.getStringValue(row, column)).c_str()));
        }
    }
}

void getGroups(CXMLSession& session, RuntimeCallback cb) {
    DOMElement* root = rootElement(session);
    KesCBList list(kParameter + 1, cb);
    listNames(*root, list);
}

void getGroupItems(CXMLSession& session, RuntimeCallback cb) {
    (void)rootElement(session);
    DOMElement* group = firstNamed(session, nameParameter(2, cb));
    if (!group) KES_THROW_CODE(kFailed, "Group not found.");
    KesCBList list(kParameter + 2, cb);
    listNames(*group, list);
}

void getItem(CXMLSession& session, RuntimeCallback cb) {
    (void)rootElement(session);
    const DOMElement* item = itemElement(session, nameParameter(2, cb), nameParameter(3, cb));
    KesCBList list(kParameter + 3, cb);
    readItem(*item, list);
}

}  // namespace domlink
