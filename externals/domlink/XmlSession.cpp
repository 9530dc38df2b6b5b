/*
 * Parses XML bytes into a Xerces DOM tree, hands out numbers for its nodes and writes the tree
 * back as UTF-8 text. A parse first runs a bounds check over the bytes and then builds the tree,
 * which the session owns from then on. The node table and its reverse map hold plain pointers into
 * that tree, so they are filled after a parse and emptied together with it. Saving walks the tree
 * with a pair of enter and leave functions that append to one string. Failures leave as exceptions
 * with code 123 or 125.
 */
#include "externals/domlink/XmlSession.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <system_error>
#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMNamedNodeMap.hpp>
#include <xercesc/dom/DOMText.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/sax/HandlerBase.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>

#include "kesbase/bridge/KesCBWrapper.h"
#include "kesbase/foundation/core/KesException.h"
#include "kesbase/foundation/text/Utf.h"
#include "kesbase/parse/xml/XmlDocument.h"
#include "kesbase/parse/xml/XmlReader.h"

namespace domlink {
namespace {

using xercesc::DOMNode;

// Covers a missing tree, a node number out of range and a file that cannot be opened or written.
constexpr int32_t kNoTree = 123;
constexpr int32_t kMalformed = 125;
// Names UTF-8 whatever the encoding of the input was, because print writes nothing else.
constexpr const char* kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// Indexed by the DOM's node type number, so the order is fixed: 1 is ELEMENT_NODE and 3 is
// TEXT_NODE. Entry 0 is a filler, as no type has that number.
constexpr std::array<const char*, 14> kNodeTypeNames = {
    "",
    "ELEMENT_NODE",
    "ATTRIBUTE_NODE",
    "TEXT_NODE",
    "CDATA_SECTION_NODE",
    "ENTITY_REFERENCE_NODE",
    "ENTITY_NODE",
    "PROCESSING_INSTRUCTION_NODE",
    "COMMENT_NODE",
    "DOCUMENT_NODE",
    "DOCUMENT_TYPE_NODE",
    "DOCUMENT_FRAGMENT_NODE",
    "NOTATION_NODE",
    "XML_DECL_NODE",
};

// Indexed by the DOMException code in the same way: 3 is "HIERARCHY REQUEST" and 5 is "INVALID
// CHARACTER".
constexpr std::array<const char*, 16> kExceptionNames = {
    "",
    "INDEX SIZE",
    "DOMSTRING SIZE",
    "HIERARCHY REQUEST",
    "WRONG DOCUMENT",
    "INVALID CHARACTER",
    "NO DATA ALLOWED",
    "NO MODIFICATION ALLOWED",
    "NOT FOUND",
    "NOT SUPPORTED",
    "INUSE ATTRIBUTE",
    "INVALID STATE",
    "SYNTAX",
    "INVALID MODIFICATION",
    "NAMESPACE",
    "INVALID ACCESS",
};

/// Turns the parser's first error into code 125 with its place.
class ParseErrors final : public xercesc::HandlerBase {
public:
    // The base class ignores plain errors; sending them on makes the first of them end the parse
    // as well.
    void error(const xercesc::SAXParseException& failure) override { fatalError(failure); }
    void fatalError(const xercesc::SAXParseException& failure) override {
        KES_THROW_CODE(kMalformed, "Line %d, column %d: %s", static_cast<int64_t>(failure.getLineNumber()),
                       static_cast<int64_t>(failure.getColumnNumber()), KesString(failure.getMessage()));
    }
};

/// Reads the document once without building anything, to refuse external entities, deep nesting and entity
/// expansion beyond the limits before the tree is built.
void checkBounds(std::string_view bytes, std::u16string_view encoding) {
    // Ignores all content; the pass is made only for the errors that it raises.
    xercesc::DefaultHandler nothing;
    try {
        kes::readXml(bytes, encoding, {nothing});
    } catch (const kes::XmlError& failure) {
        KES_THROW_CODE(kMalformed, "%s", KesString::fromUtf8(failure.what()));
    }
}

void appendUtf8(std::string& out, const XMLCh* text) {
    if (text) (void)kes::appendUtf16AsUtf8(std::u16string_view(text), out);
}

/// Character data with "&", "<" and ">" escaped. A reader turns a carriage return into a line feed, and in an
/// attribute value every tab and line break into a space, so those go as character references; in attribute values
/// the double quote too.
void appendEscaped(std::string& out, const XMLCh* text, bool inAttribute) {
    if (!text) return;
    std::string plain;
    appendUtf8(plain, text);
    // Going byte by byte is enough, since in UTF-8 the bytes of a multi-byte character are all
    // above the ASCII range and cannot match a case. In an attribute, a"b becomes a&quot;b; in
    // element text the quote stays as it is.
    for (const char c : plain) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '\r': out += "&#13;"; break;
            case '"': out += inAttribute ? "&quot;" : "\""; break;
            case '\t': out += inAttribute ? "&#9;" : "\t"; break;
            case '\n': out += inAttribute ? "&#10;" : "\n"; break;
            default: out += c;
        }
    }
}

// There is no short form for empty elements: print adds the closing tag on leaving, so <a/> is
// saved as <a></a>.
void openTag(const DOMNode& element, std::string& out) {
    out += '<';
    appendUtf8(out, element.getNodeName());
    const xercesc::DOMNamedNodeMap* attributes = element.getAttributes();
    for (XMLSize_t i = 0; attributes && i < attributes->getLength(); ++i) {
        const DOMNode* attribute = attributes->item(i);
        out += ' ';
        appendUtf8(out, attribute->getNodeName());
        out += " = \"";
        appendEscaped(out, attribute->getNodeValue(), true);
        out += '"';
    }
    out += '>';
}

/// Elements and text; comments, processing instructions and the document type are left out.
void print(const DOMNode& root, std::string& out) {
    const auto enter = [&](const DOMNode& node) {
        switch (node.getNodeType()) {
            case DOMNode::TEXT_NODE:
            // A CDATA section is saved as ordinary escaped text: its content a<b is written as
            // a&lt;b, which reads back as the same characters.
            case DOMNode::CDATA_SECTION_NODE: appendEscaped(out, node.getNodeValue(), false); return false;
            case DOMNode::COMMENT_NODE:
            case DOMNode::PROCESSING_INSTRUCTION_NODE:
            case DOMNode::DOCUMENT_TYPE_NODE: return false;
            case DOMNode::ELEMENT_NODE: openTag(node, out); return true;
            // The document node ends up here: it writes nothing itself but has to be entered to
            // reach the root element.
            default: return true;
        }
    };
    const auto leave = [&](const DOMNode& node) {
        if (node.getNodeType() != DOMNode::ELEMENT_NODE) return;
        out += "</";
        appendUtf8(out, node.getNodeName());
        out += '>';
    };
    walk(root, enter, leave);
}

// Closes the file on the paths where saveToFile has not already taken it out of the pointer.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

const char* nodeTypeName(int type) {
    // Zero, negative numbers and numbers past the table give an empty name instead of an access
    // outside the array.
    return type > 0 && static_cast<size_t>(type) < kNodeTypeNames.size() ? kNodeTypeNames[type] : "";
}

const char* domExceptionName(int code) {
    return code > 0 && static_cast<size_t>(code) < kExceptionNames.size() ? kExceptionNames[code] : "";
}

std::u16string domText(const KesString& text) {
    return text.toUtf16();
}

KesString runtimeText(const XMLCh* text) {
    return runtimeTextOf(text ? std::u16string(text) : std::u16string());
}

CXMLSession::~CXMLSession() {
    deleteTree();
}

// Releasing the document frees all its nodes, so the pointers in both tables are dead from then on
// and have to go too.
void CXMLSession::deleteTree() {
    if (m_document) m_document->release();
    m_document = nullptr;
    m_nodes.clear();
    m_numbers.clear();
}

void CXMLSession::parse(std::string_view bytes, const KesString& systemId, std::u16string_view encoding) {
    // The library must be running before any of its objects is created, including the parser
    // below.
    kes::startXmlLibrary();
    checkBounds(bytes, encoding);
    xercesc::XercesDOMParser parser;
    // Prefixed names stay plain names as written, so a prefix without a declaration is no error.
    parser.setDoNamespaces(false);
    parser.setValidationScheme(xercesc::XercesDOMParser::Val_Never);
    // Entities appear as their text instead of as nodes of their own, so callers meet only the
    // expanded content.
    parser.setCreateEntityReferenceNodes(false);
    // This drops only white space that a DTD makes ignorable; in a document without one, the
    // blanks between elements still become text nodes and can be given numbers.
    parser.setIncludeIgnorableWhitespace(false);
    parser.setLoadExternalDTD(false);
    parser.setDisableDefaultEntityResolution(true);
    ParseErrors errors;
    parser.setErrorHandler(&errors);
    const std::u16string name = systemId.toUtf16();
    // The source refers to the caller's bytes without copying them, so they must stay in place
    // until the parse is done.
    xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(bytes.data()), bytes.size(), name.c_str());
    // A set encoding overrides the one declared in the document; when empty, the parser works it
    // out from the bytes.
    if (!encoding.empty()) source.setEncoding(std::u16string(encoding).c_str());
    parser.parse(source);
    // Adopting moves ownership to the session; otherwise the tree would be destroyed with the
    // local parser. From here on deleteTree has to release it.
    m_document = parser.adoptDocument();
    if (!m_document || !m_document->getFirstChild()) KES_THROW_CODE(kNoTree, "No root node found.");
    // The document is node 0 and its first child node 1. That child can be a comment or a document
    // type standing before the root element. The two tables mirror each other and must be changed
    // together.
    m_nodes = {m_document, m_document->getFirstChild()};
    m_numbers = {{m_document, 0}, {m_document->getFirstChild(), 1}};
}

DOMNode* CXMLSession::getNode(NodeNumber number) const {
    if (number < 0 || static_cast<size_t>(number) >= m_nodes.size()) KES_THROW_CODE(kNoTree, "Invalid Node ID");
    return m_nodes[number];
}

// A node gets its number when it is first asked for and keeps it as long as the tree lives. After
// a parse the table holds two nodes, so the next new one becomes 2. Null gives 0, and so does an
// unknown node when add is false.
NodeNumber CXMLSession::findNode(const DOMNode* node, bool add) {
    if (!node) return 0;
    if (const auto known = m_numbers.find(node); known != m_numbers.end()) return known->second;
    if (!add) return 0;
    const auto number = static_cast<NodeNumber>(m_nodes.size());
    m_nodes.push_back(const_cast<DOMNode*>(node));
    m_numbers.emplace(node, number);
    return number;
}

xercesc::DOMElement* CXMLSession::appendTextElement(DOMNode* parent, std::u16string_view tag,
                                                    std::u16string_view text) {
    if (!m_document) KES_THROW_CODE(kNoTree, "No tree available.");
    xercesc::DOMElement* element = m_document->createElement(std::u16string(tag).c_str());
    // Both nodes are created before anything is attached, so a tag that the DOM refuses leaves the
    // tree unchanged.
    xercesc::DOMText* content = m_document->createTextNode(std::u16string(text).c_str());
    parent->appendChild(element);
    element->appendChild(content);
    return element;
}

std::string CXMLSession::saveToString() const {
    if (!m_document) KES_THROW_CODE(kNoTree, "No tree available.");
    std::string out = kDeclaration;
    print(*m_document, out);
    return out;
}

void CXMLSession::saveToFile(const std::string& path) const {
    // The text is made before the file is opened, because opening cuts an existing file to
    // nothing; a session without a tree thus fails without touching it.
    const std::string text = saveToString();
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file) KES_THROW_CODE(kNoTree, "Unable to open file.");
    const bool written = std::fwrite(text.data(), 1, text.size(), file.get()) == text.size();
    // Buffered data may reach the disk only on closing, so the result of fclose counts as part of
    // the write. The pointer is released first so that the file is not closed twice; after a short
    // write it still owns the file and closes it.
    if (!written || std::fclose(file.release()) != 0)
        KES_THROW_CODE(kNoTree, "Unable to write file. %s", std::generic_category().message(errno));
}

}  // namespace domlink
