#include "dbi/odbc/core/CODBCBase.h"

#include "dbi/odbc/core/ODBCException.h"
#include "kesbase/foundation/text/Numbers.h"

namespace dqodbc {

int64_t CODBCBase::getNumberOption(const KesString& name) const {
    return kes::leadingInteger(getOption(name).toUtf8());
}

void CODBCBase::fail(SQLRETURN result, const KesString& errorText) const {
    throw ODBCException(errorText, int_lastError(result, true));
}

void CODBCBase::inheritFrom(CODBCBase& owner) {
    m_options.setParent(&owner.m_options);
    m_features.setParent(&owner.m_features);
}

void CODBCBase::int_addOption(const KesString& name, const KesString& description, const KesString& defaultValue) {
    m_optionTable.addRow().addCol(name).addCol(description).addCol(defaultValue);
    m_options.add(name, defaultValue);
}

}  // namespace dqodbc
