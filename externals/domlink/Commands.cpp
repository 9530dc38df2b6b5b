// The DOM sessions and their node commands.
#include "externals/domlink/Commands.h"

#include "base/srcpool/ModuleInfo.h"
#include "externals/framework/Framework.h"

#include <memory>
#include <vector>
#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMException.hpp>
#include <xercesc/dom/DOMNamedNodeMap.hpp>

#include "kesbase/bridge/KesCBList.h"
#include "kesbase/bridge/KesCBWrapper.h"
#include "kesbase/foundation/core/KesException.h"
#include "kesbase/transport/file/CKesFile.h"

KES_MODULE_INFO(.description = "XML DOM", .fileName = "domlink.so", .group = kes::kGroupExternal);

namespace domlink {
namespace {

using xercesc::DOMNode;

// Used both for a command number outside the table and for an exception from the DOM.
constexpr int32_t kRefused = 15;
constexpr int16_t kNewDocument = 0;

/// Sessions are numbered from 0 in the order made; a closed one leaves an empty entry, and numbers are never reused.
/// Sessions still open at the end of the process go with it: the XML library may already be shut down by then.
std::vector<std::unique_ptr<CXMLSession>>& sessions() {
    static auto* table = new std::vector<std::unique_ptr<CXMLSession>>();
    return *table;
}

// Parameter numbers count from 1 while field numbers start at kParameter, hence the minus 1: k = 3
// is field kParameter + 2. Code that builds a KesCBString or KesCBList directly has to apply the
// same shift by hand.
void setNumber(int k, int32_t value, RuntimeCallback cb) {
    KesCBLong(static_cast<int16_t>(kParameter + k - 1), cb).setValue(value);
}

int32_t numberParameter(int k, RuntimeCallback cb) {
    return KesCBLong(static_cast<int16_t>(kParameter + k - 1), cb).getValue();
}

// The range is tested before the entry, since a closed session is still within the table but
// empty. The reference stays valid when the table grows, because the table holds pointers and the
// session itself does not move.
CXMLSession& sessionOf(RuntimeCallback cb) {
    const int32_t number = numberParameter(1, cb);
    auto& table = sessions();
    if (number < 0 || static_cast<size_t>(number) >= table.size()) KES_THROW_CODE(kFailed, "Session ID out of range.");
    if (!table[number]) KES_THROW_CODE(kFailed, "Session not open.");
    return *table[number];
}

/// The session is in the table, with its number written, before the parse: a failed parse leaves it without a tree.
CXMLSession& addSession(const KesString& origin, int resultParameter, RuntimeCallback cb) {
    auto& table = sessions();
    table.push_back(std::make_unique<CXMLSession>(origin));
    // The number is the index of the new last entry: with two entries before, the size is now 3
    // and the number is 2.
    setNumber(resultParameter, static_cast<int32_t>(table.size() - 1), cb);
    return *table.back();
}

std::string readWhole(const KesString& name) {
    CKesFile file;
    file.setFile(name);
    file.open();
    std::string bytes;
    CKesBuffer block;
    while (file.read(block, 0) && block.length() > 0) bytes += block.view();
    file.close();
    return bytes;
}

// Does nothing and checks nothing, so the command succeeds; its row still needs a handler because
// runCommand calls whatever the row holds.
void setErrorHandlerMenu(RuntimeCallback /*cb*/) {}

void newString(RuntimeCallback cb) {
    KesCBWrapper::checkParameterCount(4, cb, kCountCode);
    const int16_t type = KesCBShort(kParameter, cb).getValue();
    const KesString text = textParameter(2, cb);
    CXMLSession& session = addSession(text, 4, cb);
    std::string xml;
    // For a new document the text is the name of the root element: "order" gives the declaration
    // followed by <order></order>. With any other type the text is the document itself. A name
    // that is not valid XML is not caught here but by the parse.
    if (type == kNewDocument) {
        const std::string name = parserBytes(text);
        xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + name + "></" + name + ">";
    } else {
        xml = parserBytes(text);
    }
    // The encoding is imposed because the text has already been converted to UTF-8; a declaration
    // inside it that names another encoding must not be followed.
    session.parse(xml, kTextSystemId, kParserEncoding);
}

/// The document is read through the file layer (local, FTP or HTTP); the parser itself fetches nothing.
void newFile(RuntimeCallback cb) {
    KesCBWrapper::checkParameterCount(2, cb, kCountCode);
    const KesString name = textParameter(1, cb);
    CXMLSession& session = addSession(name, 2, cb);
    // The session already exists when the file is read, so a file that cannot be opened also
    // leaves a numbered session without a tree, which stays in the table until it is closed.
    session.parse(readWhole(name), name);
}

void closeSession(RuntimeCallback cb) {
    KesCBWrapper::checkParameterCount(1, cb, kCountCode);
    (void)sessionOf(cb);
    // Only the entry is emptied, never erased, because erasing would shift the numbers of the
    // later sessions. Closing the same number twice fails in the check above with "Session not
    // open."
    sessions()[numberParameter(1, cb)].reset();
}

// Writes the numbers of five relatives to parameters 3 to 7, in the order of the array. A missing
// relative gives 0, which is also the number of the document: 0 as parent of a top-level node
// means the document, 0 as first child means there is none.
void traverse(CXMLSession& session, RuntimeCallback cb) {
    const DOMNode* node = session.getNode(numberParameter(2, cb));
    const DOMNode* related[] = {node->getParentNode(), node->getNextSibling(), node->getPreviousSibling(),
                                node->getFirstChild(), node->getLastChild()};
    for (int k = 0; k < 5; ++k) setNumber(3 + k, session.findNode(related[k]), cb);
}

void getProperties(CXMLSession& session, RuntimeCallback cb) {
    const DOMNode* node = session.getNode(numberParameter(2, cb));
    KesCBString(kParameter + 2, cb).setValue(runtimeText(node->getNodeName()));
    // Elements have no node value; the null pointer becomes an empty text in runtimeText.
    KesCBString(kParameter + 3, cb).setValue(runtimeText(node->getNodeValue()));
    KesCBString(kParameter + 4, cb).setValue(nodeTypeName(node->getNodeType()));
}

void getAttributes(CXMLSession& session, RuntimeCallback cb) {
    const DOMNode* node = session.getNode(numberParameter(2, cb));
    KesCBList list(kParameter + 2, cb);
    const xercesc::DOMNamedNodeMap* attributes = node->getAttributes();
    // Only elements have an attribute map; for other nodes the list is left as it was.
    if (!attributes) return;
    // Rows are added after those already in the list, so a caller can collect the attributes of
    // several nodes in one list.
    unsigned row = list.getNoOfRows();
    for (XMLSize_t i = 0; i < attributes->getLength(); ++i, ++row) {
        list.setValue(row, 0, runtimeText(attributes->item(i)->getNodeName()));
        list.setValue(row, 1, runtimeText(attributes->item(i)->getNodeValue()));
    }
}

void append(CXMLSession& session, RuntimeCallback cb) {
    DOMNode* parent = session.getNode(numberParameter(2, cb));
    xercesc::DOMElement* element =
        session.appendTextElement(parent, domText(textParameter(4, cb)), domText(textParameter(5, cb)));
    // The element is in the tree and its number is reported before the attributes are set. If the
    // DOM then refuses an attribute name, the element stays, with the attributes of the rows
    // before it.
    setNumber(7, session.findNode(element), cb);
    KesCBList attributes(kParameter + 5, cb);
    const unsigned rows = attributes.getNoOfRows();
    for (unsigned row = 0; row < rows; ++row) {
        // Setting a name again replaces its value, so among rows with the same name the last one
        // wins.
        element->setAttribute(domText(attributes.getStringValue(row, 0)).c_str(),
                              domText(attributes.getStringValue(row, 1)).c_str());
    }
}

// The whole document is written, whichever node parameter 2 names.
void saveToString(CXMLSession& session, RuntimeCallback cb) {
    (void)numberParameter(2, cb);
    KesCBString(kParameter + 2, cb).setValue(runtimeTextOf(KesString::fromUtf8(session.saveToString()).toUtf16()));
}

void saveToFile(CXMLSession& session, RuntimeCallback cb) {
    (void)numberParameter(2, cb);
    session.saveToFile(textParameter(3, cb).toUtf8());
}

using SessionCommand = void (*)(CXMLSession&, RuntimeCallback);
using PlainCommand = void (*)(RuntimeCallback);

/// A row's handler: with a session or without one.
struct Command {
    // The position in the braces decides: {traverse} fills this field, {nullptr, newFile} fills
    // the other. A row sets one of the two, and runCommand tests this one first.
    SessionCommand withSession = nullptr;
    PlainCommand plain = nullptr;
};

/// By command number from 2 (row 1001).
const Command kCommands[] = {
    {nullptr, setErrorHandlerMenu},
    {getAttributes},
    {nullptr, newString},
    {nullptr, closeSession},
    {traverse},
    {addTable},
    {getGroups},
    {getGroupItems},
    {getItem},
    {nullptr, newFile},
    {nullptr, newFile},
    {getProperties},
    {append},
    {saveToFile},
    {saveToString},
    {nullptr, getNodeList},
};
// The table is indexed by command number minus this, so its 16 rows serve commands 2 to 17. A row
// put in the middle would shift every command after it.
constexpr int16_t kFirstCommand = 2;

}  // namespace

KesString textParameter(int k, RuntimeCallback cb) {
    return KesCBString(static_cast<int16_t>(kParameter + k - 1), cb).getValue();
}

std::string parserBytes(const KesString& text) {
    return text.toUtf8();
}

void runCommand(RuntimeCallback cb) {
    // Command 5 gives index 3, closeSession; command 1 gives -1 and is refused.
    const int index = GetPackageId(cb) - kFirstCommand;
    if (index < 0 || index >= static_cast<int>(std::size(kCommands)))
        KES_THROW_CODE(kRefused, "Invalid function index.");
    const Command& command = kCommands[index];
    // The session lookup is inside the block too, but only DOM exceptions are translated; the
    // codes thrown by the session and the commands pass through unchanged.
    try {
        if (command.withSession)
            command.withSession(sessionOf(cb), cb);
        else
            command.plain(cb);
    } catch (const xercesc::DOMException& failure) {
        KES_THROW_CODE(kRefused, "XML DOM Exception [%d]: %s", static_cast<int32_t>(failure.code),
                       domExceptionName(failure.code));
    }
}

}  // namespace domlink
