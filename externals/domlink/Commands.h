#pragma once

#include "base/protocol/ExternalProtocol.h"
#include "externals/domlink/XmlSession.h"
#include "kesbase/bridge/CallbackGlue.h"

/// The commands of the XML external. Those that work on a session are handed the one that parameter 1 names.
namespace domlink {

inline constexpr int16_t kParameter = external::field::kFirstParameter;
inline constexpr int32_t kFailed = 123;
inline constexpr int32_t kCountCode = 1;

/// Parameter k, counted from 1.
KesString textParameter(int k, RuntimeCallback cb);

/// Every row of domlink.rows names this: it finds the command by its number, the session where it takes one, and
/// reports the DOM's exceptions as code 15.
void runCommand(RuntimeCallback cb);

void addTable(CXMLSession& session, RuntimeCallback cb);
void getGroups(CXMLSession& session, RuntimeCallback cb);
void getGroupItems(CXMLSession& session, RuntimeCallback cb);
void getItem(CXMLSession& session, RuntimeCallback cb);

void getNodeList(RuntimeCallback cb);

/// The bytes of a runtime text for the parser, which is told they are UTF-8.
std::string parserBytes(const KesString& text);
inline constexpr std::u16string_view kParserEncoding = u"UTF-8";
/// The memory buffer's name for a document given as text.
inline constexpr const char* kTextSystemId = "KESTRAV";

}  // namespace domlink
