#pragma once

#include <fmt/printf.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "tessnode/engine/Export.h"

namespace XmlRpc {

/// Receives the layer's progress messages. The default one passes them to the process log from trace level 2.
class TESS_API XmlRpcLogHandler {
public:
    virtual ~XmlRpcLogHandler() = default;
    virtual void log(int level, const char* message) = 0;

    static XmlRpcLogHandler* getLogHandler();
    /// The handler stays the caller's.
    static void setLogHandler(XmlRpcLogHandler* handler);
    /// The highest level, 1 to 5, that reaches the handler; at first 0.
    static int getVerbosity();
    static void setVerbosity(int level);
};

/// Receives the layer's error messages. The default one writes them to the process log.
class TESS_API XmlRpcErrorHandler {
public:
    virtual ~XmlRpcErrorHandler() = default;
    virtual void error(const char* message) = 0;

    static XmlRpcErrorHandler* getErrorHandler();
    /// The handler stays the caller's.
    static void setErrorHandler(XmlRpcErrorHandler* handler);
};

inline int getVerbosity() {
    return XmlRpcLogHandler::getVerbosity();
}

inline void setVerbosity(int level) {
    XmlRpcLogHandler::setVerbosity(level);
}

/// The small services of the XML-RPC layer: its messages, and the scanning and escaping of its XML. Any thread may
/// call them. A scanner moves `offset` behind what it has found, and leaves it alone when it finds nothing.
class TESS_API XmlRpcUtil {
public:
    /// Both take the placeholders of printf, and keep the first 1023 bytes, of which the log quotes a few hundred.
    template <typename... Arguments>
    static void log(int level, const char* format, const Arguments&... arguments) {
        if (level <= getVerbosity()) passToLog(level, fmt::sprintf(format, arguments...));
    }
    template <typename... Arguments>
    static void error(const char* format, const Arguments&... arguments) {
        passToErrors(fmt::sprintf(format, arguments...));
    }

    /// The raw text between the tag, anywhere ahead, and its end tag; empty when either is missing.
    static std::string_view parseTag(std::string_view tag, std::string_view xml, size_t& offset);
    /// Whether the tag is anywhere ahead.
    static bool findTag(std::string_view tag, std::string_view xml, size_t& offset);
    /// Whether the tag follows after white space at most.
    static bool nextTagIs(std::string_view tag, std::string_view xml, size_t& offset);
    /// The tag that follows after white space at most, with its brackets; empty when text follows.
    static std::string_view getNextTag(std::string_view xml, size_t& offset);

    /// These know the five entities of XML; character references stay as they are.
    static std::string xmlDecode(std::string_view text);
    static std::string xmlEncode(std::string_view text);

private:
    static void passToLog(int level, const std::string& message);
    static void passToErrors(const std::string& message);
};

}  // namespace XmlRpc
