#include "tessnode/grid/xmlrpc/HttpHeader.h"

#include "kesbase/foundation/text/Numbers.h"
#include "platform/Ascii.h"

namespace XmlRpc {
namespace {

using platform::ascii::startsWithNoCase;

constexpr std::string_view kContentLength = "Content-length: ";
constexpr std::string_view kConnection = "Connection: ";

/// Without its line end; nothing when that has not arrived.
std::optional<std::string_view> takeLine(std::string_view text, size_t& offset) {
    const size_t end = text.find('\n', offset);
    if (end == std::string_view::npos) return std::nullopt;
    std::string_view line = text.substr(offset, end - offset);
    if (line.ends_with('\r')) line.remove_suffix(1);
    offset = end + 1;
    return line;
}

}  // namespace

std::optional<HttpHeader> HttpHeader::parse(std::string_view received) {
    received = received.substr(0, kMaxSize);
    HttpHeader header;
    std::string_view connection;
    while (const auto line = takeLine(received, header.size)) {
        if (startsWithNoCase(*line, kContentLength))
            header.contentLength = kes::leadingInteger(line->substr(kContentLength.size()));
        if (startsWithNoCase(*line, kConnection)) connection = line->substr(kConnection.size());

        if (header.firstLine.empty()) {
            header.firstLine = *line;
        } else if (line->empty()) {
            const bool closesByDefault = header.firstLine.find("HTTP/1.0") != std::string::npos;
            header.keepAlive =
                closesByDefault ? startsWithNoCase(connection, "keep-alive") : !startsWithNoCase(connection, "close");
            return header;
        }
    }
    return std::nullopt;
}

}  // namespace XmlRpc
