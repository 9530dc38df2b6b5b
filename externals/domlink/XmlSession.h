#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>
#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMNode.hpp>

#include "kesbase/foundation/text/KesString.h"

namespace domlink {

/// A node's number in its session; 0 is the document, and stands for no node where one is reported.
using NodeNumber = int32_t;

/// One parsed document and the numbers by which commands address its nodes. A node keeps its number for the life of
/// the session. Failures throw KesException; the DOM's own throw xercesc::DOMException.
class CXMLSession {
public:
    /// `origin` is the session's name, text, file name or URL, kept as given.
    explicit CXMLSession(KesString origin) : m_origin(std::move(origin)) {}
    ~CXMLSession();
    CXMLSession(const CXMLSession&) = delete;
    CXMLSession& operator=(const CXMLSession&) = delete;

    /// Parses a document from its bytes; `systemId` names it in messages. No external entity or DTD is loaded and
    /// entity expansion is bounded. Malformed XML throws code 125 with the parser's message, line and column. On
    /// success node 0 is the document and node 1 its first child.
    void parse(std::string_view bytes, const KesString& systemId, std::u16string_view encoding = {});

    /// Releases the document with all its nodes at once, whatever its depth; a session without a tree has nothing to
    /// release.
    void deleteTree();

    /// Null when no document was parsed.
    xercesc::DOMDocument* document() const { return m_document; }
    /// Throws "Invalid Node ID" for a number outside the table.
    xercesc::DOMNode* getNode(NodeNumber number) const;
    /// The node's number: 0 for null, a new one for a node not seen before when `add` is set, else 0.
    NodeNumber findNode(const xercesc::DOMNode* node, bool add = true);

    /// A new element with one text node, appended as the parent's last child.
    xercesc::DOMElement* appendTextElement(xercesc::DOMNode* parent, std::u16string_view tag, std::u16string_view text);

    /// The whole document as text behind its declaration, UTF-8 as that says. Throws "No tree available.".
    std::string saveToString() const;
    /// Writes saveToString() to the file. Throws "Unable to open file." and code 123 with the system's text when a
    /// write fails.
    void saveToFile(const std::string& path) const;

private:
    KesString m_origin;
    xercesc::DOMDocument* m_document = nullptr;  ///< owned
    std::vector<xercesc::DOMNode*> m_nodes;
    std::unordered_map<const xercesc::DOMNode*, NodeNumber> m_numbers;
};

/// Walks the tree from `root` depth first, in document order, taking no stack per level. `enter` sees each node
/// before its children and answers whether to walk them; `leave` sees each node that `enter` saw, after its children.
template <class Enter, class Leave>
void walk(const xercesc::DOMNode& root, Enter enter, Leave leave) {
    const xercesc::DOMNode* node = &root;
    for (;;) {
        if (enter(*node)) {
            if (const xercesc::DOMNode* child = node->getFirstChild()) {
                node = child;
                continue;
            }
        }
        for (;;) {
            leave(*node);
            if (node == &root) return;
            if (const xercesc::DOMNode* next = node->getNextSibling()) {
                node = next;
                break;
            }
            node = node->getParentNode();
        }
    }
}

/// The name of a DOM node type, "" outside the table.
const char* nodeTypeName(int type);
/// The name of a DOM exception code, "" outside the table.
const char* domExceptionName(int code);

/// The UTF-16 text of a runtime text, and back: a text goes back as bytes when every character fits the process
/// encoding.
std::u16string domText(const KesString& text);
KesString runtimeText(const XMLCh* text);

}  // namespace domlink
