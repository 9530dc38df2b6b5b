/*
 * Hands the layer's messages to the handlers in force, and scans and escapes XML by plain text
 * search. The templates in the header format a message, and passToLog() and passToErrors() shorten
 * it and call the handler; handlers and verbosity are process-wide atomics. The scanners build no
 * tree: they compare tags literally, and the caller carries the offset from one call to the next.
 * The views they return point into the caller's XML, which must outlive them.
 */
#include "tessnode/grid/xmlrpc/XmlRpcUtil.h"

#include <algorithm>
#include <array>
#include <atomic>

#include "platform/Ascii.h"
#include "tessnode/grid/xmlrpc/LogModule.h"

namespace XmlRpc {
namespace {

constexpr size_t kMaxMessageLength = 1023;
constexpr size_t kAbsent = std::string_view::npos;

// Both lists keep the same order, because xmlDecode() and xmlEncode() use a position in one as the
// index into the other.
constexpr std::string_view kRawCharacters = "<>&'\"";
constexpr std::array<std::string_view, kRawCharacters.size()> kEntities = {"&lt;", "&gt;", "&amp;", "&apos;", "&quot;"};

class DefaultLogHandler final : public XmlRpcLogHandler {
public:
    void log(int /*level*/, const char* message) override { KES_TRACE(2, "%s", std::string_view(message)); }
};

class DefaultErrorHandler final : public XmlRpcErrorHandler {
public:
    void error(const char* message) override { KES_LOG_ERROR("%s", std::string_view(message)); }
};

// Constant initialization makes these usable by code that logs while other static objects are
// still being constructed.
constinit DefaultLogHandler defaultLogHandler;
constinit DefaultErrorHandler defaultErrorHandler;
constinit std::atomic<XmlRpcLogHandler*> logHandler = &defaultLogHandler;
constinit std::atomic<XmlRpcErrorHandler*> errorHandler = &defaultErrorHandler;
constinit std::atomic<int> verbosity = 0;

size_t skipSpace(std::string_view xml, size_t offset) {
    while (offset < xml.size() && platform::ascii::isSpace(xml[offset])) ++offset;
    // An offset beyond the end is brought back to it, as substr() in the callers would throw
    // std::out_of_range.
    return std::min(offset, xml.size());
}

}  // namespace

XmlRpcLogHandler* XmlRpcLogHandler::getLogHandler() {
    return logHandler;
}

// Must not be null, since passToLog() calls through the pointer unchecked. To restore the default
// later, keep what getLogHandler() returned before.
void XmlRpcLogHandler::setLogHandler(XmlRpcLogHandler* handler) {
    logHandler = handler;
}

int XmlRpcLogHandler::getVerbosity() {
    return verbosity;
}

void XmlRpcLogHandler::setVerbosity(int level) {
    verbosity = level;
}

XmlRpcErrorHandler* XmlRpcErrorHandler::getErrorHandler() {
    return errorHandler;
}

void XmlRpcErrorHandler::setErrorHandler(XmlRpcErrorHandler* handler) {
    errorHandler = handler;
}

void XmlRpcUtil::passToLog(int level, const std::string& message) {
    // The shortened copy dies with this statement, so a handler that keeps the message has to copy
    // it.
    XmlRpcLogHandler::getLogHandler()->log(level, message.substr(0, kMaxMessageLength).c_str());
}

void XmlRpcUtil::passToErrors(const std::string& message) {
    XmlRpcErrorHandler::getErrorHandler()->error(message.substr(0, kMaxMessageLength).c_str());
}

std::string_view XmlRpcUtil::parseTag(std::string_view tag, std::string_view xml, size_t& offset) {
    size_t start = offset;
    if (!findTag(tag, xml, start)) return {};
    const std::string endTag = "</" + std::string(tag.substr(1));
    // The first end tag counts, so an element nested in one of the same name ends the outer one
    // early. For "<name>ab</name>" start is 6 and end 15, which leaves 15 - 7 - 6 = 2 characters.
    size_t end = start;
    if (!findTag(endTag, xml, end)) return {};
    offset = end;
    return xml.substr(start, end - endTag.size() - start);
}

bool XmlRpcUtil::findTag(std::string_view tag, std::string_view xml, size_t& offset) {
    const size_t start = xml.find(tag, offset);
    if (start == kAbsent) return false;
    offset = start + tag.size();
    return true;
}

bool XmlRpcUtil::nextTagIs(std::string_view tag, std::string_view xml, size_t& offset) {
    const size_t start = skipSpace(xml, offset);
    if (!xml.substr(start).starts_with(tag)) return false;
    offset = start + tag.size();
    return true;
}

std::string_view XmlRpcUtil::getNextTag(std::string_view xml, size_t& offset) {
    const size_t start = skipSpace(xml, offset);
    if (!xml.substr(start).starts_with('<')) return {};
    const size_t bracket = xml.find('>', start);
    // A tag without its closing bracket extends to the end of the text.
    offset = bracket == kAbsent ? xml.size() : bracket + 1;
    return xml.substr(start, offset - start);
}

std::string XmlRpcUtil::xmlDecode(std::string_view text) {
    std::string decoded;
    decoded.reserve(text.size());
    for (size_t ampersand = text.find('&'); ampersand != kAbsent; ampersand = text.find('&')) {
        decoded += text.substr(0, ampersand);
        text.remove_prefix(ampersand);
        const auto* entity = std::find_if(kEntities.begin(), kEntities.end(),
                                          [&](std::string_view one) { return text.starts_with(one); });
        const bool isKnown = entity != kEntities.end();
        // What has been decoded is not scanned again: "&amp;lt;" becomes "&lt;" and not "<". An
        // ampersand that starts no known entity is copied alone, and the search goes on right
        // behind it.
        decoded += isKnown ? kRawCharacters[entity - kEntities.begin()] : '&';
        text.remove_prefix(isKnown ? entity->size() : 1);
    }
    decoded += text;
    return decoded;
}

std::string XmlRpcUtil::xmlEncode(std::string_view text) {
    std::string encoded;
    encoded.reserve(text.size());
    for (size_t raw = text.find_first_of(kRawCharacters); raw != kAbsent; raw = text.find_first_of(kRawCharacters)) {
        encoded += text.substr(0, raw);
        encoded += kEntities[kRawCharacters.find(text[raw])];
        text.remove_prefix(raw + 1);
    }
    encoded += text;
    return encoded;
}

}  // namespace XmlRpc
