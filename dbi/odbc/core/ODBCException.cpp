#include "dbi/odbc/core/ODBCException.h"

#include <utility>

#include "kesbase/foundation/log/Log.h"

namespace dqodbc {
namespace {

/// A message that is neither logged nor filled in, as those of KesException's own constructors are.
class PlainMessage : public kes::Exception {
public:
    explicit PlainMessage(KesString text) : Exception(0, "", 0, std::move(text)) {}
};

}  // namespace

ODBCException::ODBCException(const KesString& text) {
    setMessage(text);
    KES_LOG_ERROR("ODBCException: %s", text);
}

ODBCException::ODBCException(const KesString& errorText, const KesString& diagText, int32_t code, bool log)
    : m_errorText(errorText.toUtf8()), m_diagText(diagText.toUtf8()), m_code(code) {
    setMessage(kes::concat(errorText, " : ", diagText));
    if (log) KES_LOG_ERROR("ODBCException: %s - %s", errorText, diagText);
}

void ODBCException::setMessage(KesString text) {
    kes::Exception::operator=(PlainMessage(std::move(text)));
}

}  // namespace dqodbc
