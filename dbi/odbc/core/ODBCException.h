#pragma once

#include <cstdint>
#include <string>

#include "kesbase/foundation/core/KesException.h"
#include "kesbase/foundation/text/KesString.h"

namespace dqodbc {

/// A failed ODBC call, or an operation that lacks its connection, statement or result.
class ODBCException : public KesException {
public:
    /// Logs the text as an error.
    explicit ODBCException(const KesString& text);
    /// The message is "errorText : diagText": what was tried, and what the driver says to it.
    ODBCException(const KesString& errorText, const KesString& diagText, int32_t code = 0, bool log = true);

    /// Both are UTF-8, and empty for an exception of one text.
    const std::string& getErrorText() const { return m_errorText; }
    const std::string& getDiagText() const { return m_diagText; }
    int32_t getCode() const { return m_code; }

private:
    void setMessage(KesString text);

    std::string m_errorText;
    std::string m_diagText;
    int32_t m_code = 0;
};

}  // namespace dqodbc
