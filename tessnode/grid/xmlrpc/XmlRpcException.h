#pragma once

#include <stdexcept>
#include <string>

#include "tessnode/engine/Export.h"

namespace XmlRpc {

/// A value of another type than its reader expects, or a request that cannot be served.
class TESS_API XmlRpcException : public std::runtime_error {
public:
    static constexpr int kGeneralCode = -1;

    explicit XmlRpcException(const std::string& message, int code = kGeneralCode)
        : std::runtime_error(message), m_code(code) {}

    int code() const { return m_code; }

private:
    int m_code;
};

}  // namespace XmlRpc
