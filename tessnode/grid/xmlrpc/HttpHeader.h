#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace XmlRpc {

/// What the XML-RPC layer needs to know of the header of an HTTP request or response.
struct HttpHeader {
    /// Messages are held in memory, so both sides refuse what goes beyond these.
    static constexpr size_t kMaxSize = size_t{64} << 10;
    static constexpr int64_t kMaxContentLength = int64_t{128} << 20;

    /// Nothing until the blank line has arrived within kMaxSize bytes.
    static std::optional<HttpHeader> parse(std::string_view received);

    std::string firstLine;
    size_t size = 0;  ///< with the blank line
    std::optional<int64_t> contentLength;
    bool keepAlive = false;
};

}  // namespace XmlRpc
